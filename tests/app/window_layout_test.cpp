// SPDX-License-Identifier: MIT
// The window as a person sees it: its controls, their kinds, places,
// captions, settings, fonts, tab order and docking.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/radio_group.h"
#include "app/spin_edit.h"
#include "app/tform1.h"
#include "app/window_font.h"
#include "form_fixture.h"

namespace {

QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

QString CaptionOf(const QWidget* widget)
{
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return {};
}

constexpr int kAutoSize = -1;

struct ControlCase {
    const char* name;
    const char* kind; // class name, as QObject::inherits() takes it
    const char* parent;
    QRect place; // width and height kAutoSize for labels sized to their caption
    const char* caption;
    bool bold;
    // A style that starts a group box's contents lower than the layout
    // (its caption above the frame's line) moves the box's controls down
    // by the difference, and all below them: the number of such captions
    // above the control in its parent, and within the box (its growth).
    int captionsAbove;
    int captionsWithin;
};

// The controls, top to bottom. The group boxes are at their docked
// places in the window's 409 x 509 client area.
const ControlCase kControls[] = {
    {"GroupBox1", "QGroupBox", "Form1", {0, 0, 409, 161}, "Configuration", true, 0, 2},
    {"Label3", "QLabel", "GroupBox1", {56, 20, kAutoSize, kAutoSize}, "Nom à entrer en cas de gain : ", false, 1, 0},
    {"Edit1", "QLineEdit", "GroupBox1", {208, 16, 181, 21}, "Edit1", false, 1, 0},
    {"RGNiveau", "TRadioGroup", "GroupBox1", {14, 40, 185, 73}, "Niveau", false, 1, 1},
    {"RadioGroup1", "TRadioGroup", "GroupBox1", {206, 40, 185, 73}, "Mode Triche", false, 1, 1},
    {"Label1", "QLabel", "GroupBox1", {16, 124, kAutoSize, kAutoSize}, "Jouer", false, 2, 0},
    {"SpinEdit1", "TSpinEdit", "GroupBox1", {48, 120, 48, 22}, "", false, 2, 0},
    {"Label2", "QLabel", "GroupBox1", {98, 124, kAutoSize, kAutoSize}, "Parties D'affilée.", false, 2, 0},
    {"CheckBox1", "QCheckBox", "GroupBox1", {214, 124, 153, 17}, "Statistiques (Efface scores)", false, 2, 0},
    {"CheckBox2", "QCheckBox", "GroupBox1", {16, 143, 120, 16}, "Moteur fort", false, 2, 0},
    {"GroupBox3", "QGroupBox", "Form1", {0, 161, 409, 112}, "Action", true, 2, 1},
    {"Button1", "QPushButton", "GroupBox3", {152, 15, 73, 25}, "Jouer !", false, 1, 0},
    {"Label4", "QLabel", "GroupBox3", {8, 40, kAutoSize, kAutoSize}, "Etat du jeu : Gagné !", false, 1, 0},
    {"Label5", "QLabel", "GroupBox3", {8, 60, kAutoSize, kAutoSize}, "Partie 7/7", false, 1, 0},
    {"progressControl", "QProgressBar", "GroupBox3", {8, 80, 393, 17}, "", false, 1, 0},
    {"Label6",
     "QLabel",
     "Form1",
     {40, 284, kAutoSize, kAutoSize},
     "NB : Laissez le temps au logiciel pour vous rendre la main",
     true,
     3,
     0},
    {"Label7", "QLabel", "Form1", {72, 300, kAutoSize, kAutoSize}, "après qu'il ait fini de jouer...", true, 3, 0},
    {"Bevel1", "QFrame", "Form1", {24, 326, 361, 3}, "", false, 3, 0},
    {"GroupBox2", "QGroupBox", "Form1", {0, 341, 409, 168}, "Scores Actuels", false, 3, 1},
    {"log", "TListBox", "GroupBox2", {8, 24, 393, 97}, "", false, 1, 0},
    {"Button2", "QPushButton", "GroupBox2", {112, 136, 145, 25}, "Reset des scores", false, 1, 0},
};

// The layout's controls start 15 pixels below their box's top; the style
// of the test (the same for every box, checked) starts them this much
// lower.
int CaptionExtra(const TForm1& form)
{
    return std::max(0, form.GroupBox1->contentsMargins().top() - 15);
}

using WindowLayoutTest = FormFixture;

TEST_F(WindowLayoutTest, WindowHasItsTitlePlaceSizeAndFont)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form->pos(), QPoint(236, 119));
    // The layout's 409 x 509, and the room the style's captions take.
    EXPECT_EQ(form->size(), QSize(409, 509 + 4 * CaptionExtra(*form)));
    EXPECT_EQ(form->minimumSize(), form->size());
    EXPECT_TRUE(form->isWindow());
    const QFont expected = WindowFont();
    EXPECT_EQ(form->font().family(), expected.family());
    EXPECT_EQ(form->font().pointSize(), 8);
    EXPECT_FALSE(form->font().bold());
}

TEST_F(WindowLayoutTest, EveryControlHasItsNameKindParentPlaceCaptionAndWeight)
{
    const QString family = WindowFont().family();
    const int extra = CaptionExtra(*form);
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        auto* widget = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->inherits(c.kind)) << widget->metaObject()->className();
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
        if (auto* box = qobject_cast<QGroupBox*>(widget)) {
            EXPECT_EQ(box->contentsMargins().top(), form->GroupBox1->contentsMargins().top()) << "one style for all";
        }
        EXPECT_EQ(widget->pos(), c.place.topLeft() + QPoint(0, c.captionsAbove * extra));
        if (c.place.width() == kAutoSize)
            EXPECT_EQ(widget->size(), widget->sizeHint()) << "a label fits its caption";
        else
            EXPECT_EQ(widget->size(), c.place.size() + QSize(0, c.captionsWithin * extra));
        EXPECT_EQ(CaptionOf(widget), Utf8(c.caption));
        EXPECT_EQ(widget->font().bold(), c.bold);
        EXPECT_EQ(widget->font().family(), family);
        EXPECT_EQ(widget->font().pointSize(), 8);
    }
}

TEST_F(WindowLayoutTest, MembersAreTheNamedControls)
{
    const std::vector<std::pair<QWidget*, const char*>> members = {
        {form->GroupBox1, "GroupBox1"}, {form->RadioGroup1, "RadioGroup1"},
        {form->Edit1, "Edit1"},         {form->CheckBox1, "CheckBox1"},
        {form->CheckBox2, "CheckBox2"}, {form->GroupBox2, "GroupBox2"},
        {form->RGNiveau, "RGNiveau"},   {form->SpinEdit1, "SpinEdit1"},
        {form->Label1, "Label1"},       {form->Label2, "Label2"},
        {form->Label3, "Label3"},       {form->GroupBox3, "GroupBox3"},
        {form->Button1, "Button1"},     {form->Label4, "Label4"},
        {form->Label5, "Label5"},       {form->Label6, "Label6"},
        {form->Label7, "Label7"},       {form->Button2, "Button2"},
        {form->Bevel1, "Bevel1"},       {form->progressControl, "progressControl"},
        {form->log.data(), "log"},
    };
    ASSERT_EQ(members.size(), std::size(kControls));
    for (const auto& [widget, name] : members) {
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->objectName(), QString::fromLatin1(name));
    }
}

TEST_F(WindowLayoutTest, RadioGroupsHaveTheirItemsAndStartSelections)
{
    struct Case {
        TRadioGroup* group;
        std::vector<const char*> items;
        int startIndex;
    };
    const Case cases[] = {
        {form->RGNiveau, {"Débutant", "Intermediaire", "Expert"}, 0},
        {form->RadioGroup1, {"Non (Joue pour de vrai !)", "Oui (Gagne à tout les coups)"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group->objectName().toStdString());
        EXPECT_EQ(c.group->itemIndex(), c.startIndex);
        ASSERT_EQ(c.group->count(), static_cast<int>(c.items.size()));
        for (int i = 0; i < c.group->count(); ++i) {
            QRadioButton* item = c.group->button(i);
            EXPECT_EQ(item->text(), Utf8(c.items[static_cast<std::size_t>(i)]));
            EXPECT_FALSE(item->font().bold());
            EXPECT_TRUE(c.group->rect().contains(item->geometry())) << i;
        }
    }
}

TEST_F(WindowLayoutTest, SettingsAtStart)
{
    EXPECT_EQ(form->SpinEdit1->minimum(), 1);
    EXPECT_EQ(form->SpinEdit1->maximum(), 1000);
    EXPECT_EQ(form->SpinEdit1->singleStep(), 1);
    EXPECT_EQ(form->SpinEdit1->value(), 100);
    EXPECT_EQ(form->progressControl->minimum(), 0);
    EXPECT_EQ(form->progressControl->maximum(), 100);
    EXPECT_EQ(form->progressControl->value(), 0);
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_FALSE(form->CheckBox2->isChecked()) << "the classic engine";
    EXPECT_EQ(form->log->count(), 0);
    EXPECT_EQ(form->log->currentRow(), -1);
    EXPECT_EQ(form->GameCount, 0);
}

TEST_F(WindowLayoutTest, LogLinesAreThirteenPixelsHigh)
{
    form->AddLog("first");
    form->AddLog("a longer second line");
    EXPECT_EQ(form->log->itemHeight(), 13);
    for (int row = 0; row < form->log->count(); ++row) {
        EXPECT_EQ(form->log->lineRect(row).height(), 13) << row;
        EXPECT_EQ(form->log->lineRect(row).top(), 13 * row) << row;
    }
}

// Tab visits the controls group box by group box in the window's tab
// order (Configuration, Scores Actuels, Action), each group's controls in
// its own; a radio group is entered on its checked item.
TEST_F(WindowLayoutTest, TabVisitsTheControlsInTheirOrder)
{
    const std::vector<QWidget*> expected = {
        form->RadioGroup1->button(0),
        form->Edit1,
        form->CheckBox1,
        form->RGNiveau->button(0),
        form->SpinEdit1,
        form->CheckBox2,
        form->Button2,
        form->log.data(),
        form->Button1,
    };
    ShowAndActivate();
    expected.front()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), expected.front());
    for (std::size_t i = 1; i <= expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* want = expected[i % expected.size()];
        EXPECT_EQ(QApplication::focusWidget(), want)
            << "after Tab number " << i << " focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

// Larger, the group boxes stay docked at full width, "Scores Actuels" and
// its log take the room, the note and the line keep their places; smaller
// than its start, the window does not go.
TEST_F(WindowLayoutTest, ResizeKeepsTheGroupBoxesDockedAtFullWidth)
{
    ShowAndActivate();
    const QSize start = form->size();
    const QRect configuration = form->GroupBox1->geometry();
    const QRect action = form->GroupBox3->geometry();
    const QRect scores = form->GroupBox2->geometry();
    const QRect label6 = form->Label6->geometry();
    const QRect bevel = form->Bevel1->geometry();
    const QRect logPlace = form->log->geometry();
    for (const QSize size : {QSize(600, 700), start, QSize(300, 620)}) {
        form->resize(size);
        const QSize room = size.expandedTo(start) - start;
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        EXPECT_EQ(form->size(), size.expandedTo(start));
        EXPECT_EQ(form->GroupBox1->geometry(), configuration.adjusted(0, 0, room.width(), 0));
        EXPECT_EQ(form->GroupBox3->geometry(), action.adjusted(0, 0, room.width(), 0));
        EXPECT_EQ(form->GroupBox2->geometry(), scores.adjusted(0, 0, room.width(), room.height()));
        EXPECT_EQ(form->Label6->geometry(), label6);
        EXPECT_EQ(form->Bevel1->geometry(), bevel);
        EXPECT_EQ(form->log->geometry(), logPlace.adjusted(0, 0, room.width(), room.height()));
    }
}

} // namespace
