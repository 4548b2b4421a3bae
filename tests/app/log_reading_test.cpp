// SPDX-License-Identifier: MIT
// Every line of the log can be read and copied: a line wider than the box
// is reached with the horizontal scroll bar, Ctrl+C copies the selected
// line, and the context menu copies the line or the whole log.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <string>

#include "app/tform1.h"
#include "form_fixture.h"

namespace {

// The summary line that the box cut at its right edge, in Windows-1252 as
// the batch writes it.
const std::string kLongLine = "Took 16,415 seconds to play 200 games (12,184 games/second = 0,082 seconds/game)";

// The rightmost column of the band that differs from the background, -1
// when the band is blank.
int RightmostInk(const QImage& image, const QRect& band, QRgb background)
{
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (image.pixel(x, y) != background) return x;
    return -1;
}

class LogReading : public FormFixture {};

TEST_F(LogReading, ALineWiderThanTheBoxIsScrolledToItsEnd)
{
    ShowAndActivate();
    TListBox& log = *form->log;
    form->AddLog("Won 167 games out of 200 (83,50 %)");
    const int row = form->AddLog(kLongLine);
    QApplication::processEvents();

    QScrollBar* bar = log.horizontalScrollBar();
    const int viewportWidth = log.viewport()->width();
    const int lineWidth = log.fontMetrics().horizontalAdvance(QString::fromStdString(kLongLine));
    ASSERT_GT(lineWidth, viewportWidth) << "the line must be wider than the box for this test";
    EXPECT_TRUE(bar->isVisible());
    // At the far end the line's last character lies inside the box.
    EXPECT_GE(bar->maximum(), lineWidth - viewportWidth);

    const QRect band = log.lineRect(row);
    const QRgb background = log.viewport()->palette().color(QPalette::Base).rgb();
    log.setCurrentRow(0); // the long line on the ordinary background
    bar->setValue(0);
    QApplication::processEvents();
    const QImage start = log.viewport()->grab().toImage();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const QImage end = log.viewport()->grab().toImage();

    // Unscrolled, the line runs past the right edge; scrolled to the end,
    // its last character shows and a margin of background follows it.
    EXPECT_GE(RightmostInk(start, band, background), viewportWidth - 2);
    const int lastInk = RightmostInk(end, band, background);
    EXPECT_LT(lastInk, viewportWidth - 1);
    EXPECT_GT(lastInk, viewportWidth - 3 * log.fontMetrics().averageCharWidth());
}

// The log follows its newest line: when a long line brings the horizontal
// scroll bar, which takes the bottom of the box, the newest line moves up
// and stays whole in view instead of under the bar.
TEST_F(LogReading, TheNewestLineStaysAboveTheHorizontalScrollBar)
{
    ShowAndActivate();
    TListBox& log = *form->log;
    for (int i = 0; i < 40; ++i) form->AddLog("Looking for unit propagation moves ...");
    QApplication::processEvents();
    ASSERT_FALSE(log.horizontalScrollBar()->isVisible());
    const int row = form->AddLog(kLongLine);
    QApplication::processEvents();
    ASSERT_TRUE(log.horizontalScrollBar()->isVisible());

    EXPECT_EQ(log.currentRow(), row);
    const QRect line = log.lineRect(row);
    EXPECT_GE(line.top(), 0);
    EXPECT_LE(line.bottom(), log.viewport()->height() - 1)
        << "the newest line ends at " << line.bottom() << " in a viewport " << log.viewport()->height() << " high";
    // The next lines follow it the same way.
    const int next = form->AddLog("Queue executed!");
    QApplication::processEvents();
    EXPECT_LE(log.lineRect(next).bottom(), log.viewport()->height() - 1);
}

TEST_F(LogReading, CtrlCCopiesTheSelectedLineAndTheMenuCopiesTheWholeLog)
{
    ShowAndActivate();
    TListBox& log = *form->log;
    form->AddLog("Creating new 9 x 9 board");
    form->AddLog(kLongLine);
    form->AddLog("Nom \xE0 entrer"); // Windows-1252 "à"
    log.setFocus();
    QApplication::clipboard()->clear();

    log.setCurrentRow(1);
    QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kLongLine);

    log.setCurrentRow(2);
    QTest::keyClick(&log, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Nom à entrer"));

    // The context menu: French entries, as the rest of the window.
    EXPECT_EQ(log.contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(log.actions().size(), 2);
    EXPECT_EQ(log.actions().at(0)->text(), QString::fromUtf8("Copier la ligne"));
    EXPECT_EQ(log.actions().at(1)->text(), QString::fromUtf8("Copier tout le journal"));

    log.setCurrentRow(0);
    log.copyLineAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Creating new 9 x 9 board"));
    log.copyAllAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Creating new 9 x 9 board\n") +
                                                     QString::fromStdString(kLongLine) +
                                                     QString::fromUtf8("\nNom à entrer\n"));
}

} // namespace
