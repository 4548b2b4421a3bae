// SPDX-License-Identifier: MIT
#include "app/tform1.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QResizeEvent>

#include "app/regional_settings.h"
#include "app/window_font.h"
#include "app/windows1252.h"
#include "batch/batch_runner.h"
#include "core/log_format.h"

namespace {

// The window's place and client size. With a classic frame (4 pixels at the
// sides and bottom, 23 at the top) the outer size is 417 x 536.
constexpr int kLeft = 236;
constexpr int kTop = 119;
constexpr int kClientWidth = 409;
constexpr int kClientHeight = 509;

// Heights of the docked group boxes.
constexpr int kConfigurationHeight = 161; // GroupBox1, top
constexpr int kActionHeight = 112;        // GroupBox3, below GroupBox1
constexpr int kScoresHeight = 168;        // GroupBox2, bottom

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label sized to its caption in its own font, so that a caption that
// changes (the game count) is never cut.
QLabel* MakeLabel(const char* name, const char* caption, QWidget* parent, int x, int y, const QFont& font)
{
    auto* label = Named(new QLabel(Text(caption), parent), name);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

TForm1::TForm1(Desktop& desktop, QWidget* parent) : QWidget(parent), desktop_(desktop)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(WindowFont());
    createControls();
    chainTabOrder();
    move(kLeft, kTop);
    resize(kClientWidth, kClientHeight);
    dockGroupBoxes();
    ApplyRegionalDecimalSeparator();
    // A change of the regional settings is announced to the application
    // (on Windows, from WM_SETTINGCHANGE "intl"), not to each window.
    QCoreApplication::instance()->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
}

void TForm1::createControls()
{
    const QFont regular = WindowFont();
    QFont bold = regular;
    bold.setBold(true);

    // "Configuration": the settings of a batch. Only the caption is bold:
    // each child sets the regular font explicitly.
    GroupBox1 = Named(new QGroupBox(Text("Configuration"), this), "GroupBox1");
    GroupBox1->setFont(bold);

    Label3 = MakeLabel("Label3", "Nom à entrer en cas de gain : ", GroupBox1, 56, 20, regular);
    Edit1 = Named(new QLineEdit(Text("Edit1"), GroupBox1), "Edit1");
    Edit1->setGeometry(208, 16, 181, 21);

    RGNiveau =
        Named(new TRadioGroup(Text("Niveau"), {Text("Débutant"), Text("Intermediaire"), Text("Expert")}, GroupBox1),
              "RGNiveau");
    RGNiveau->setGeometry(14, 40, 185, 73);
    RGNiveau->setItemIndex(0);

    RadioGroup1 =
        Named(new TRadioGroup(Text("Mode Triche"),
                              {Text("Non (Joue pour de vrai !)"), Text("Oui (Gagne à tout les coups)")}, GroupBox1),
              "RadioGroup1");
    RadioGroup1->setGeometry(206, 40, 185, 73);
    RadioGroup1->setItemIndex(-1);

    Label1 = MakeLabel("Label1", "Jouer", GroupBox1, 16, 124, regular);
    SpinEdit1 = Named(new TSpinEdit(GroupBox1), "SpinEdit1");
    SpinEdit1->setGeometry(48, 120, 48, 22);
    SpinEdit1->setRange(1, 1000);
    SpinEdit1->setSingleStep(1);
    SpinEdit1->setValue(100);
    Label2 = MakeLabel("Label2", "Parties D'affilée.", GroupBox1, 98, 124, regular);

    CheckBox1 = Named(new QCheckBox(Text("Statistiques (Efface scores)"), GroupBox1), "CheckBox1");
    CheckBox1->setGeometry(214, 124, 153, 17);
    CheckBox1->setChecked(false);

    for (QWidget* child : QList<QWidget*>{Edit1, RGNiveau, RadioGroup1, SpinEdit1, CheckBox1}) child->setFont(regular);

    // "Action": the start button and the progress.
    GroupBox3 = Named(new QGroupBox(Text("Action"), this), "GroupBox3");
    GroupBox3->setFont(bold);
    Button1 = Named(new QPushButton(Text("Jouer !"), GroupBox3), "Button1");
    Button1->setGeometry(152, 15, 73, 25);
    Label4 = MakeLabel("Label4", "Etat du jeu : Gagné !", GroupBox3, 8, 40, regular);
    Label5 = MakeLabel("Label5", "Partie 7/7", GroupBox3, 8, 60, regular);
    progressControl = Named(new QProgressBar(GroupBox3), "progressControl");
    progressControl->setGeometry(8, 80, 393, 17);
    progressControl->setRange(0, 100);
    progressControl->setValue(0);
    progressControl->setTextVisible(false);
    for (QWidget* child : QList<QWidget*>{Button1, progressControl}) child->setFont(regular);

    // The note asking the user to wait for the end of a batch.
    Label6 = MakeLabel("Label6", "NB : Laissez le temps au logiciel pour vous rendre la main", this, 40, 284, bold);
    Label7 = MakeLabel("Label7", "après qu'il ait fini de jouer...", this, 72, 300, bold);

    Bevel1 = Named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(24, 326, 361, 3);

    // "Scores Actuels": the log.
    GroupBox2 = Named(new QGroupBox(Text("Scores Actuels"), this), "GroupBox2");
    log = Named(new TListBox(GroupBox2), "log");
    log->setGeometry(8, 24, 393, 97);
    Button2 = Named(new QPushButton(Text("Reset des scores"), GroupBox2), "Button2");
    Button2->setGeometry(112, 136, 145, 25);
}

// The order in which Tab visits the controls: the window's group boxes in
// their order (Configuration, Scores Actuels, Action), each one's controls
// in theirs. A radio group takes the focus on its checked item.
void TForm1::chainTabOrder()
{
    const QList<QWidget*> order = {
        RadioGroup1->button(0),
        RadioGroup1->button(1),
        Edit1,
        CheckBox1,
        RGNiveau->button(0),
        RGNiveau->button(1),
        RGNiveau->button(2),
        SpinEdit1,
        Button2,
        log.data(),
        Button1,
    };
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void TForm1::dockGroupBoxes()
{
    const int clientWidth = width();
    GroupBox1->setGeometry(0, 0, clientWidth, kConfigurationHeight);
    GroupBox3->setGeometry(0, kConfigurationHeight, clientWidth, kActionHeight);
    GroupBox2->setGeometry(0, height() - kScoresHeight, clientWidth, kScoresHeight);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    dockGroupBoxes();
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
    GameCount = SpinEdit1->value();

    BatchSettings settings;
    settings.games = GameCount;
    settings.levelIndex = RGNiveau->itemIndex();

    BatchCallbacks callbacks;
    callbacks.log = [this](const std::string& line) { AddLog(line); };
    progressControl->setRange(0, GameCount);
    progressControl->setValue(0);
    callbacks.gameFinished = [this](const GameReport& report) {
        progressControl->setValue(static_cast<int>(report.number));
        Label5->setText(QStringFromWindows1252(FormatLine("Partie %d/%d", {report.number, report.games})));
        Label5->adjustSize();
        // Painted at once, without running the event loop: the batch keeps
        // the window's thread until it is over, so the window takes no input.
        repaint();
    };

    RunBatch(desktop_, settings, callbacks);
}
