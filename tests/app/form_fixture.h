// SPDX-License-Identifier: MIT
// A window on the in-process desktop, where "winmine.exe" starts a game.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>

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

    SimDesktop desktop;
    std::unique_ptr<TForm1> form;
};
