// SPDX-License-Identifier: MIT
// A window on the in-process desktop, where "winmine.exe" starts a game.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/tform1.h"
#include "qt_test_app.h"
#include "sim/sim_desktop.h"

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        SimDesktop::GameWindowOptions game;
        game.title = SimDesktop::kTitleDemineur;
        desktop.RegisterProgram("winmine.exe", SimDesktop::GameProgram(game));
        // Long batches would keep every message: only the counts are needed.
        desktop.SetRecording(false);
        form = std::make_unique<TForm1>(desktop);
    }

    void ShowAndActivate()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // "Jouer !", and the batch it starts played to its end: the batch runs
    // on a thread of its own, and its reports reach the window through the
    // event loop, which runs meanwhile.
    void ClickAndWaitForBatch()
    {
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->BatchRunning(); }, 120000)) << "the batch did not end";
    }

    // The lines of the window's log, first to last.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        for (int row = 0; row < form->log->count(); ++row) lines.push_back(form->log->text(row).toStdString());
        return lines;
    }

    SimDesktop desktop;
    std::unique_ptr<TForm1> form;
};
