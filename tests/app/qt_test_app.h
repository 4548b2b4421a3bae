// SPDX-License-Identifier: MIT
// One QApplication for a test program, on Qt's offscreen platform so that
// the window tests need no display.
#pragma once

#include <QApplication>
#include <QByteArray>

inline QApplication& QtTestApp()
{
    static int argc = 1;
    static char name[] = "demineur-app-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        return new QApplication(argc, argv); // lives until the program ends
    }();
    return *app;
}
