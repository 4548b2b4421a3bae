// SPDX-License-Identifier: MIT
// The decimal separator of the log follows the user's regional settings.
#pragma once

#include <QLocale>

// The locale's decimal separator as one Windows-1252 byte. A separator that
// byte text cannot hold (one outside Latin-1, or one of several characters)
// gives '.', so that a figure still reads as a number.
char DecimalSeparatorOf(const QLocale& locale);

// Sets the log formatter's separator from the system's regional settings.
// Called at start and whenever the desktop announces a change of them.
void ApplyRegionalDecimalSeparator();
