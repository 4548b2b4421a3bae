// SPDX-License-Identifier: MIT
// The window's font: "MS Sans Serif" 8 pt (11 pixels at 96 dots per inch)
// where the system has it, else the desktop's sans serif at the same size.
#pragma once

#include <QFont>

QFont WindowFont();
