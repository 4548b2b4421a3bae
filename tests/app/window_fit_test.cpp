// SPDX-License-Identifier: MIT
// The window at any size a person gives it, and at the resolution the
// toolkit draws at: no control crosses the frame of its group box or lies
// over another, every text has the room of its font, the window cannot be
// made smaller than that, and the room it is given beyond goes to the log.
// Built twice: at 96 dots per inch, and at 192 with the toolkit's own
// scaling off (DEMINEUR_TEST_FONT_DPI), where fonts in points are twice as
// many pixels high and the controls must follow them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QByteArray>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <string>
#include <vector>

#include "app/form_layout.h"
#include "font_dpi.h"
#include "form_fixture.h"

namespace {

std::string Name(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? std::string(widget->metaObject()->className())
                                          : widget->objectName().toStdString();
}

QString TextOf(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (auto* spin = qobject_cast<const QSpinBox*>(widget)) return spin->text();
    return {};
}

class WindowFitTest : public FormFixture {
protected:
    // The controls a parent holds, as the layout and the radio groups have
    // them (a radio group's items are its own), with the two buttons of the
    // player's view and the coach.
    std::vector<QWidget*> ControlsOf(const QWidget* parent) const
    {
        std::vector<QWidget*> controls;
        for (const auto* table : {&FormControls(), &ViewButtons()})
            for (const ControlLayout& c : *table)
                if (parent->objectName() == QString::fromLatin1(c.parent))
                    controls.push_back(form->findChild<QWidget*>(QString::fromLatin1(c.name)));
        if (auto* group = qobject_cast<const TRadioGroup*>(parent))
            for (int i = 0; i < group->count(); ++i) controls.push_back(group->button(i));
        return controls;
    }

    // Every container of the window: the window and its boxes.
    std::vector<QWidget*> Containers() const
    {
        std::vector<QWidget*> containers = {form.get()};
        for (const ControlLayout& c : FormControls())
            if (c.kind == ControlKind::GroupBox || c.kind == ControlKind::RadioGroup)
                containers.push_back(form->findChild<QWidget*>(QString::fromLatin1(c.name)));
        return containers;
    }

    // Inside its parent, below the caption and the frame's line of a group
    // box; clear of its siblings; a text with the room of its font.
    void ExpectEveryControlFits()
    {
        for (const QWidget* parent : Containers()) {
            SCOPED_TRACE(Name(parent));
            const std::vector<QWidget*> controls = ControlsOf(parent);
            const bool isBox = qobject_cast<const QGroupBox*>(parent) != nullptr;
            for (std::size_t i = 0; i < controls.size(); ++i) {
                const QWidget* control = controls[i];
                ASSERT_NE(control, nullptr);
                const QRect place = control->geometry();
                EXPECT_TRUE(parent->rect().contains(place))
                    << Name(control) << " leaves its parent: " << place.x() << "," << place.y() << " " << place.width()
                    << "x" << place.height() << " in " << parent->width() << "x" << parent->height();
                if (isBox) {
                    EXPECT_GE(place.top(), parent->contentsMargins().top())
                        << Name(control) << " crosses the caption or the frame's line of " << Name(parent);
                }
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(place.intersects(controls[j]->geometry()))
                        << Name(control) << " lies over " << Name(controls[j]);
                const QString text = TextOf(control);
                if (text.isEmpty()) continue;
                const QFontMetrics metrics(control->font());
                EXPECT_GE(place.height(), metrics.height()) << Name(control) << ": its text is cut";
                if (qobject_cast<const QLabel*>(control) != nullptr ||
                    qobject_cast<const QAbstractButton*>(control) != nullptr) {
                    EXPECT_GE(place.width(), metrics.horizontalAdvance(text)) << Name(control) << ": its text is cut";
                }
            }
        }
        EXPECT_GE(form->log->itemHeight(), QFontMetrics(form->log->font()).height()) << "the log's lines are cut";
    }
};

TEST_F(WindowFitTest, TheToolkitDrawsAtTheResolutionOfTheCase)
{
    EXPECT_EQ(form->logicalDpiY(), kFontDpi);
}

TEST_F(WindowFitTest, AtItsStartNothingCrossesAFrameOrLiesOverAnother)
{
    ShowAndActivate();
    ExpectEveryControlFits();
    // The layout's width, scaled with the fonts: nothing is wider.
    EXPECT_EQ(form->width(), FormWindow().clientWidth * kFontDpi / 96);
}

TEST_F(WindowFitTest, TheWindowCannotBeMadeSmallerThanItsStart)
{
    ShowAndActivate();
    const QSize start = form->size();
    EXPECT_EQ(form->minimumSize(), start);
    for (const QSize asked : {QSize(200, 150), QSize(start.width() - 1, start.height() + 100),
                              QSize(start.width() + 100, start.height() - 1)}) {
        SCOPED_TRACE(testing::Message() << asked.width() << "x" << asked.height());
        form->resize(asked);
        EXPECT_EQ(form->size(), asked.expandedTo(start));
        ExpectEveryControlFits();
    }
}

// A larger window: the log grows by all of it, "Reset des scores" keeps its
// place under the log, everything else stays.
TEST_F(WindowFitTest, TheRoomGivenToTheWindowGoesToTheLog)
{
    ShowAndActivate();
    const QSize start = form->size();
    const QRect log = form->log->geometry();
    const QRect reset = form->Button2->geometry();
    const QRect scores = form->GroupBox2->geometry();
    std::vector<std::pair<QWidget*, QRect>> others;
    for (const ControlLayout& c : FormControls()) {
        QWidget* widget = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        if (widget != form->log && widget != form->Button2 && widget->parentWidget() != form->GroupBox2 &&
            c.dock == Dock::None)
            others.emplace_back(widget, widget->geometry());
    }
    for (const QSize more : {QSize(0, 0), QSize(300, 0), QSize(0, 400), QSize(250, 350)}) {
        SCOPED_TRACE(testing::Message() << "+" << more.width() << "x" << more.height());
        form->resize(start + more);
        ASSERT_EQ(form->size(), start + more);
        EXPECT_EQ(form->log->geometry(), log.adjusted(0, 0, more.width(), more.height()));
        EXPECT_EQ(form->Button2->geometry(), reset.translated(0, more.height()));
        EXPECT_EQ(form->GroupBox2->geometry(), scores.adjusted(0, 0, more.width(), more.height()));
        EXPECT_EQ(form->GroupBox2->geometry().bottom(), form->height() - 1);
        for (const auto& [widget, place] : others) EXPECT_EQ(widget->geometry(), place) << Name(widget);
        ExpectEveryControlFits();
    }
}

} // namespace
