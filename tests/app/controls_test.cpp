// SPDX-License-Identifier: MIT
// The two home-made controls of the window: the number field and the
// radio group.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <memory>

#include "app/list_box.h"
#include "app/radio_group.h"
#include "app/spin_edit.h"
#include "qt_test_app.h"

namespace {

// Each test gets a fresh, shown and active window holding the number field and a plain line edit.
// The line edit is there to take the focus away, which is one of the two ways the tests make the
// typed text settle.
class SpinEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application object has to exist before the first QWidget is built.
        QtTestApp();
        window = std::make_unique<QWidget>();
        spin = new TSpinEdit(window.get());
        spin->setRange(1, 1000);
        spin->setValue(100);
        other = new QLineEdit(window.get());
        other->move(0, 40);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Keyboard focus only really moves inside an active window. Without this wait,
        // other->setFocus() might send the number field no focus-out, and its text would stay
        // unsettled.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Replaces the field's text key by key, so that the field's own key handling can refuse
    // characters. Deleting the selection first means that empty keys leave an empty field. Nothing
    // is settled here; the caller does that.
    void Type(const QString& keys)
    {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, keys);
    }

    std::unique_ptr<QWidget> window;
    // Both controls are children of window, which deletes them.
    TSpinEdit* spin = nullptr;
    QLineEdit* other = nullptr;
};

// For "1x2" the x is refused, "12" stays and settles to 12. The twenty nines stay as typed but do
// not fit an int, so they settle to the minimum 1, not to the maximum 1000.
struct TypedCase {
    const char* keys;
    const char* shownWhileTyping; // what the keystrokes leave in the field
    int settled;
};

// Keystrokes that a number is not made of are refused; whatever stays is
// settled to the range, or to the minimum when it is no whole number.
const TypedCase kTypedCases[] = {
    {"2000", "2000", 1000},
    {"1000", "1000", 1000},
    {"0", "0", 1},
    {"-5", "-5", 1},
    {"250", "250", 250},
    {"1", "1", 1},
    {"abc", "", 1},
    {"", "", 1},
    {"1x2", "12", 12},
    {"1.5", "1.5", 1},
    {"99999999999999999999", "99999999999999999999", 1},
};

TEST_F(SpinEditTest, TypedTextIsSettledWhenTheFieldLosesTheFocus)
{
    for (const TypedCase& c : kTypedCases) {
        Type(QString::fromLatin1(c.keys));
        EXPECT_EQ(spin->text(), QString::fromLatin1(c.shownWhileTyping)) << c.keys;
        other->setFocus();
        EXPECT_EQ(spin->value(), c.settled) << c.keys;
        EXPECT_EQ(spin->text(), QString::number(c.settled)) << c.keys;
        // Several neighbouring cases settle to 1; going back to 100 keeps a case from passing on
        // the value left by the one before.
        spin->setValue(100);
    }
}

TEST_F(SpinEditTest, TypedTextIsSettledWhenItIsInterpretedWithTheFocusStillThere)
{
    for (const TypedCase& c : kTypedCases) {
        Type(QString::fromLatin1(c.keys));
        spin->interpretText();
        EXPECT_EQ(spin->value(), c.settled) << c.keys;
        EXPECT_EQ(spin->text(), QString::number(c.settled)) << c.keys;
        spin->setValue(100);
    }
}

TEST_F(SpinEditTest, ArrowsStepByOneWithinTheRange)
{
    spin->setValue(1000);
    spin->stepUp();
    EXPECT_EQ(spin->value(), 1000);
    spin->setValue(1);
    spin->stepDown();
    EXPECT_EQ(spin->value(), 1);
    spin->stepUp();
    EXPECT_EQ(spin->value(), 2);
}

// Members are initialised in the order of declaration, so app must stay above group.
class RadioGroupTest : public ::testing::Test {
protected:
    QApplication& app = QtTestApp(); // before any widget
    TRadioGroup group{QStringLiteral("Niveau"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}};
};

TEST_F(RadioGroupTest, StartsWithNoItemCheckedAndTracksTheCheckedOne)
{
    ASSERT_EQ(group.count(), 3);
    EXPECT_EQ(group.itemIndex(), -1);
    group.setItemIndex(2);
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_TRUE(group.button(2)->isChecked());
    // A click on the button itself bypasses setItemIndex, yet itemIndex has to follow it.
    group.button(0)->click();
    EXPECT_EQ(group.itemIndex(), 0);
    EXPECT_FALSE(group.button(2)->isChecked());
}

TEST_F(RadioGroupTest, IndexOutsideTheItemsUnchecksAll)
{
    for (const int outside : {-1, 3, 100}) {
        // An item is checked first, so that the unchecking can be seen. With three items, 3 is the
        // first index past the end.
        group.setItemIndex(1);
        group.setItemIndex(outside);
        EXPECT_EQ(group.itemIndex(), -1) << outside;
        for (int i = 0; i < group.count(); ++i) EXPECT_FALSE(group.button(i)->isChecked()) << outside << " " << i;
    }
}

TEST_F(RadioGroupTest, ItemsShareTheHeightBelowTheCaptionInOrder)
{
    group.setGeometry(0, 0, 185, 73);
    group.show();
    int previousBottom = 0;
    for (int i = 0; i < group.count(); ++i) {
        const QRect r = group.button(i)->geometry();
        // For the first item the bound is 0, the group's top edge.
        EXPECT_GE(r.top(), previousBottom) << i;
        EXPECT_LE(r.bottom(), group.height()) << i;
        EXPECT_EQ(group.button(i)->text(), QString(QChar(u'a' + i)));
        previousBottom = r.bottom();
    }
}

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seven lines take 91 pixels, and the 6 left over are too few for an eighth.
        box.resize(393, 97); // seven whole lines of 13 pixels
        box.show();
        for (int i = 0; i < 20; ++i) box.addString(QStringLiteral("line %1").arg(i));
    }

    // QRect::contains wants the whole rectangle inside, so a line cut by the edge does not count
    // as shown.
    bool Shown(int row) const { return box.viewport()->rect().contains(box.lineRect(row)); }

    QApplication& app = QtTestApp(); // before any widget
    TListBox box;
};

TEST_F(ListBoxTest, LinesKeepTheirOrderAndFixedHeight)
{
    ASSERT_EQ(box.count(), 20);
    // The twenty lines hold rows 0 to 19, so the added one is row 20 and 21 is the first row
    // outside.
    EXPECT_EQ(box.addString(QString()), 20);
    EXPECT_EQ(box.text(20), QString());
    EXPECT_EQ(box.text(3), QStringLiteral("line 3"));
    EXPECT_EQ(box.text(-1), QString());
    EXPECT_EQ(box.text(21), QString());
    for (int row = 0; row < 7; ++row) EXPECT_EQ(box.lineRect(row), QRect(0, 13 * row, box.viewport()->width(), 13));
    // y is 58, inside row 4, which covers 52 to 64.
    EXPECT_EQ(box.rowAt(QPoint(5, 13 * 4 + 6)), 4);
    EXPECT_EQ(box.currentRow(), -1) << "nothing is selected until asked";
}

TEST_F(ListBoxTest, SelectingALineScrollsItIntoViewFromEitherSide)
{
    // The order makes the list scroll both down and up; the last step, 13, is already in view as
    // the top line once 19 is shown.
    for (const int row : {19, 0, 12, 5, 19, 13}) {
        box.setCurrentRow(row);
        EXPECT_EQ(box.currentRow(), row);
        EXPECT_TRUE(Shown(row)) << row << " top " << box.topRow();
    }
    box.setCurrentRow(20);
    EXPECT_EQ(box.currentRow(), -1);
    box.setCurrentRow(-1);
    EXPECT_EQ(box.currentRow(), -1);
}

TEST_F(ListBoxTest, ScrollRangeEndsWithTheLastLineShownWhole)
{
    // The scroll value is the row at the top: at 13 the rows 13 to 19 fill the view.
    EXPECT_EQ(box.verticalScrollBar()->maximum(), 20 - 7);
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    EXPECT_TRUE(Shown(19));
    EXPECT_EQ(box.rowAt(QPoint(5, 1)), 13);
}

TEST_F(ListBoxTest, KeysAndTheMouseMoveTheSelection)
{
    struct Step {
        Qt::Key key;
        int expected;
    };
    // Each step starts from the row the one before left. Down with nothing selected picks row 0,
    // Up stays there, and a page moves six rows, one less than fit: 19 to 13, 0 to 6.
    const Step steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1},     {Qt::Key_Up, 0},
                          {Qt::Key_Up, 0},   {Qt::Key_End, 19},     {Qt::Key_PageUp, 13},
                          {Qt::Key_Home, 0}, {Qt::Key_PageDown, 6}, {Qt::Key_Down, 7}};
    for (const Step& step : steps) {
        QTest::keyClick(&box, step.key);
        EXPECT_EQ(box.currentRow(), step.expected) << step.key;
        EXPECT_TRUE(Shown(step.expected)) << step.key;
    }
    box.setCurrentRow(0);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, box.lineRect(3).center());
    EXPECT_EQ(box.currentRow(), 3);
    QTest::mouseClick(box.viewport(), Qt::RightButton, Qt::NoModifier, box.lineRect(5).center());
    EXPECT_EQ(box.currentRow(), 3) << "the right button selects nothing";
}

} // namespace
