// SPDX-License-Identifier: MIT
#include "app/tform1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMetaObject>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>

#include "app/coach_window.h"
#include "app/form_layout.h"
#include "app/player_view.h"
#include "app/regional_settings.h"
#include "app/window_font.h"
#include "app/window_place.h"
#include "app/windows1252.h"
#ifdef DEMINEUR_APP_X11
#include "platform/x11/destroy_notice.h"
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// A window closed during a batch waits this long for the batch to stop at
// its next turn; a turn that takes longer (the game does not answer) is
// not waited for: the program ends without it.
constexpr std::chrono::milliseconds kCloseWait{800};

// The player's view draws at most this often; the batch never waits for it.
constexpr int kViewFramesPerSecond = 30;

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A new control of the layout's kind, with its caption, items and start
// settings, not yet placed.
QWidget* MakeControl(const ControlLayout& c, QWidget* parent)
{
    switch (c.kind) {
    case ControlKind::GroupBox: return new QGroupBox(Text(c.caption), parent);
    case ControlKind::RadioGroup: {
        QStringList items;
        for (const char* item : c.items) items.append(Text(item));
        auto* group = new TRadioGroup(Text(c.caption), items, parent);
        group->setItemIndex(c.itemIndex);
        return group;
    }
    case ControlKind::Label: return new QLabel(Text(c.caption), parent);
    case ControlKind::Edit: return new QLineEdit(Text(c.caption), parent);
    case ControlKind::SpinEdit: {
        auto* spin = new TSpinEdit(parent);
        spin->setRange(c.minimum, c.maximum);
        spin->setSingleStep(c.step);
        spin->setValue(c.value);
        return spin;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(Text(c.caption), parent);
        box->setChecked(c.checked);
        return box;
    }
    case ControlKind::PushButton: return new QPushButton(Text(c.caption), parent);
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setRange(c.minimum, c.maximum);
        bar->setValue(c.value);
        bar->setTextVisible(false);
        return bar;
    }
    case ControlKind::Bevel: {
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case ControlKind::ListBox: return new TListBox(parent);
    }
    return nullptr;
}

template <typename T>
T* Control(const QHash<QString, QWidget*>& controls, const char* name)
{
    return qobject_cast<T*>(controls.value(QString::fromLatin1(name)));
}

} // namespace

TForm1::TForm1(Desktop& desktop, BatchEngine engine, QWidget* parent)
    : QWidget(parent), desktop_(desktop), presenter_(desktop_, *this)
{
    const WindowLayout& window = FormWindow();
    setObjectName(QString::fromLatin1(window.name));
    setWindowTitle(QString::fromLatin1(window.name));
    setFont(WindowFont());
    CreateControls();
    CheckBox2->setChecked(engine == BatchEngine::Strong);
    OrderForTab();
    metrics_ = Metrics();
    log->setItemHeight(Scaled(FindControl("log")->itemHeight, metrics_.scale));
    const FormGeometry natural = LayOutForm(metrics_, 0, 0);
    // Smaller, the controls would overlap.
    setMinimumSize(natural.minimumWidth, natural.minimumHeight);
    move(window.left, window.top);
    resize(natural.minimumWidth, natural.minimumHeight);
    PlaceControls();
    ApplyRegionalDecimalSeparator();
    // A change of the regional settings is announced to the application
    // (on Windows, from WM_SETTINGCHANGE "intl"), not to each window.
    QCoreApplication::instance()->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ViewButton, &QPushButton::clicked, this, &TForm1::OpenPlayerView);
    connect(CoachButton, &QPushButton::clicked, this, &TForm1::OpenCoach);
    presenter_.SetTurnMailbox(&turns_);
    viewTimer_.setInterval(1000 / kViewFramesPerSecond + 1);
    connect(&viewTimer_, &QTimer::timeout, this, &TForm1::RefreshPlayerView);
    // Esc anywhere in the window; no control of the form is added for it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &TForm1::StopBatch);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TForm1::~TForm1()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    presenter_.StopAndWait(kCloseWait);
    turns_.SetWatched(false);
    delete playerView_;
    delete coach_;
}

void TForm1::PlaceBesideGame(int horizontalMm, int verticalMm)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || horizontalMm <= 0 || verticalMm <= 0) return;
    const QRect free = screen->availableGeometry();
    const WindowLayout& layout = FormWindow();
    // The frame is not known before the window shows: the classic one's.
    const int outerWidth = width() + layout.outerWidth - layout.clientWidth;
    const int outerHeight = height() + layout.outerHeight - layout.clientHeight;
    const ScreenArea place = PlaceWindow({free.left(), free.top(), free.width(), free.height()}, outerWidth,
                                         outerHeight, layout.left, layout.top, GameArea(horizontalMm, verticalMm));
    move(place.left, place.top);
}

// Every control of the layout, in its order. A control takes the window's
// font, in bold where the layout says so; in a bold group box only the
// caption is bold, as each control sets its own font.
void TForm1::CreateControls()
{
    const QFont regular = WindowFont();
    QFont bold = regular;
    bold.setBold(true);

    QHash<QString, QWidget*> controls;
    controls.insert(objectName(), this);
    for (const ControlLayout& c : FormControls()) {
        QWidget* widget = MakeControl(c, controls.value(QString::fromLatin1(c.parent)));
        widget->setObjectName(QString::fromLatin1(c.name));
        widget->setFont(c.bold ? bold : regular);
        const Rect place = PlaceOf(c, FormWindow().clientWidth, FormWindow().clientHeight);
        if (place.width == kAutoSize) {
            // Sized to the caption in its own font, so that a caption that
            // changes (the game count) is never cut.
            widget->move(place.left, place.top);
            widget->adjustSize();
        } else {
            widget->setGeometry(place.left, place.top, place.width, place.height);
        }
        controls.insert(widget->objectName(), widget);
    }

    GroupBox1 = Control<QGroupBox>(controls, "GroupBox1");
    RadioGroup1 = Control<TRadioGroup>(controls, "RadioGroup1");
    Edit1 = Control<QLineEdit>(controls, "Edit1");
    CheckBox1 = Control<QCheckBox>(controls, "CheckBox1");
    CheckBox2 = Control<QCheckBox>(controls, "CheckBox2");
    GroupBox2 = Control<QGroupBox>(controls, "GroupBox2");
    RGNiveau = Control<TRadioGroup>(controls, "RGNiveau");
    SpinEdit1 = Control<TSpinEdit>(controls, "SpinEdit1");
    Label1 = Control<QLabel>(controls, "Label1");
    Label2 = Control<QLabel>(controls, "Label2");
    Label3 = Control<QLabel>(controls, "Label3");
    GroupBox3 = Control<QGroupBox>(controls, "GroupBox3");
    Button1 = Control<QPushButton>(controls, "Button1");
    Label4 = Control<QLabel>(controls, "Label4");
    Label5 = Control<QLabel>(controls, "Label5");
    Label6 = Control<QLabel>(controls, "Label6");
    Label7 = Control<QLabel>(controls, "Label7");
    Button2 = Control<QPushButton>(controls, "Button2");
    Bevel1 = Control<QFrame>(controls, "Bevel1");
    progressControl = Control<QProgressBar>(controls, "progressControl");
    log = Control<TListBox>(controls, "log");

    for (const ControlLayout& c : ViewButtons()) {
        auto* button = new QPushButton(Text(c.caption), controls.value(QString::fromLatin1(c.parent)));
        button->setObjectName(QString::fromLatin1(c.name));
        button->setFont(regular);
        button->setGeometry(c.left, c.top, c.width, c.height);
        button->setFocusPolicy(Qt::ClickFocus); // out of the form's tab order
    }
    ViewButton = GroupBox3->findChild<QPushButton*>(QStringLiteral("ViewButton"));
    CoachButton = GroupBox3->findChild<QPushButton*>(QStringLiteral("CoachButton"));
}

// The order in which Tab visits the controls, from the layout: the
// window's group boxes in their order (Configuration, Scores Actuels,
// Action), each one's controls in theirs. A radio group takes the focus on
// its checked item, so each of its items is in the chain.
void TForm1::OrderForTab()
{
    QList<QWidget*> order;
    for (const ControlLayout* c : FocusChain()) {
        auto* widget = findChild<QWidget*>(QString::fromLatin1(c->name));
        if (auto* group = qobject_cast<TRadioGroup*>(widget))
            for (int i = 0; i < group->count(); ++i) order.append(group->button(i));
        else
            order.append(widget);
    }
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

FormMetrics TForm1::Metrics() const
{
    FormMetrics metrics;
    // Fonts in points grow with the resolution the toolkit draws at; where
    // it scales the whole window itself, it answers 96.
    metrics.scale = logicalDpiY() / 96.0;
    for (const ControlLayout& c : FormControls()) {
        if (c.kind != ControlKind::GroupBox && c.kind != ControlKind::RadioGroup) continue;
        const auto* box = findChild<QGroupBox*>(QString::fromLatin1(c.name));
        // Set by the box from its style, its caption and its font.
        metrics.contentsTop[c.name] = box->contentsMargins().top();
    }
    return metrics;
}

void TForm1::PlaceControls()
{
    const FormGeometry geometry = LayOutForm(metrics_, width(), height());
    for (const auto& [name, place] : geometry.places) {
        auto* widget = findChild<QWidget*>(QString::fromStdString(name));
        if (widget == nullptr) continue;
        if (place.width == kAutoSize) {
            widget->move(place.left, place.top);
            widget->adjustSize();
        } else {
            widget->setGeometry(place.left, place.top, place.width, place.height);
        }
    }
    // In the row of "Jouer !", wherever the style moved it.
    const Rect start = geometry.places.at("Button1");
    for (const ControlLayout& c : ViewButtons())
        if (auto* button = GroupBox3->findChild<QPushButton*>(QString::fromLatin1(c.name)))
            button->setGeometry(Scaled(c.left, metrics_.scale),
                                start.top + Scaled(c.top - FindControl("Button1")->top, metrics_.scale),
                                Scaled(c.width, metrics_.scale), Scaled(c.height, metrics_.scale));
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceControls();
    KeepGameClear();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    KeepGameClear();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    KeepGameClear();
}

void TForm1::KeepGameClear()
{
    const QRect frame = frameGeometry();
    desktop_.KeepClear(isVisible() ? ScreenArea{frame.left(), frame.top(), frame.width(), frame.height()}
                                   : ScreenArea{});
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) ApplyRegionalDecimalSeparator();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        ApplyRegionalDecimalSeparator();
    return QWidget::eventFilter(watched, event);
}

int TForm1::AddLog(const std::string& text)
{
    if (!log) return -1;
    const int index = log->addString(QStringFromWindows1252(text));
    log->setCurrentRow(index); // selects it and scrolls it into view
    return index;
}

void TForm1::Button1Click()
{
    // A number typed into the field is settled (clamped, or the minimum for
    // a text that is no number) before it is read, also when the click did
    // not take the focus away from the field.
    SpinEdit1->interpretText();
    if (presenter_.Start(SpinEdit1->value(), RGNiveau->itemIndex(), Engine())) GameCount = presenter_.GameCount();
}

BatchEngine TForm1::Engine() const
{
    return CheckBox2->isChecked() ? BatchEngine::Strong : BatchEngine::Classic;
}

void TForm1::StopBatch()
{
    presenter_.RequestStop();
}

void TForm1::OpenPlayerView()
{
    if (!playerView_) {
        playerView_ = new PlayerViewWindow(PlayerViewWindow::Role::Batch);
        playerView_->setAttribute(Qt::WA_DeleteOnClose);
        connect(playerView_, &QObject::destroyed, this, [this] {
            turns_.SetWatched(false);
            viewTimer_.stop();
        });
        seenGames_ = static_cast<std::size_t>(-1);
    }
    turns_.SetWatched(true);
    viewTimer_.start();
    playerView_->show();
    playerView_->raise();
    RefreshPlayerView();
}

void TForm1::OpenCoach()
{
    if (!coach_) {
        if (!openCoachDesktop_) return;
        coach_ = new CoachWindow(openCoachDesktop_, Engine());
        coach_->setAttribute(Qt::WA_DeleteOnClose);
    }
    coach_->show();
}

void TForm1::RefreshPlayerView()
{
    if (!playerView_) return;
    if (const std::optional<PlayerTurn> turn = turns_.TakeNewer(seenTurn_)) playerView_->ShowTurn(*turn);
    const BatchSeries& series = presenter_.Series();
    if (series.Games().size() != seenGames_) {
        seenGames_ = series.Games().size();
        playerView_->ShowSeries(series);
    }
}

void TForm1::StopForTheEnd()
{
    if (presenter_.Running() && !presenter_.StopAndWait(kCloseWait)) {
        // The batch is inside a turn that does not end (the game stopped
        // answering): the program ends without waiting for it.
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    StopForTheEnd();
    QWidget::closeEvent(event);
}

bool TForm1::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
#ifdef DEMINEUR_APP_X11
    if (eventType == QByteArrayLiteral("xcb_generic_event_t") &&
        IsDestroyNoticeOf(message, static_cast<std::uint32_t>(internalWinId()))) {
        // Left to the event loop: the batch is stopped and the program ended
        // outside the handling of the window system's event.
        QMetaObject::invokeMethod(
            this,
            [this] {
                StopForTheEnd();
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
    }
#else
    (void)eventType;
    (void)message;
#endif
    return false;
}

void TForm1::WakeUp()
{
    // From the batch's thread: the reports are taken on the window's.
    QMetaObject::invokeMethod(
        this, [this] { presenter_.Deliver(); }, Qt::QueuedConnection);
}

void TForm1::AddLogLines(const std::vector<std::string>& lines)
{
    if (!log) return;
    for (const std::string& line : lines) log->addString(QStringFromWindows1252(line));
    log->setCurrentRow(log->count() - 1); // selects the newest and scrolls it into view
}

void TForm1::ShowWholeLog(const BatchLog& whole)
{
    if (!log) return;
    QVector<QString> rows;
    rows.reserve(static_cast<qsizetype>(whole.Size()));
    for (std::size_t i = 0; i < whole.Size(); ++i) rows.append(QStringFromWindows1252(whole.Row(i)));
    log->setStrings(rows);
    log->setCurrentRow(log->count() - 1);
}

bool TForm1::LogRowFits(const std::string& row) const
{
    return !log || log->showsWhole(QStringFromWindows1252(row));
}

void TForm1::ShowProgress(int position, int maximum)
{
    progressControl->setRange(0, maximum);
    progressControl->setValue(position);
}

void TForm1::ShowCaption(const std::string& caption)
{
    Label5->setText(QStringFromWindows1252(caption));
    Label5->adjustSize();
}
