// SPDX-License-Identifier: MIT
// The Win32 control identifiers of the window's controls, from their place
// in the layout table, so that a program looking at the window from
// outside (the tests' probe) finds each control by its name.
#pragma once

// The control at index i of FormControls().
constexpr int ControlId(int index)
{
    return 100 + index;
}

// Item k of the radio group at index i of FormControls().
constexpr int RadioItemId(int index, int item)
{
    return 1000 + 10 * index + item;
}

// The up-down arrows of the spin edit, a child of its edit field.
constexpr int kSpinArrowsId = 900;
