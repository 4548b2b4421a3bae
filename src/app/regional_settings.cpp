// SPDX-License-Identifier: MIT
#include "app/regional_settings.h"

#include "core/log_format.h"

char DecimalSeparatorOf(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    if (point.size() != 1) return '.';
    const char16_t unit = point.at(0).unicode();
    // 0x80-0x9F are control characters in Latin-1 but other characters in
    // Windows-1252; no locale uses either as a separator.
    if (unit > 0xFF || (unit >= 0x80 && unit <= 0x9F) || unit < 0x20) return '.';
    return static_cast<char>(static_cast<unsigned char>(unit));
}

void ApplyRegionalDecimalSeparator()
{
    SetLogDecimalSeparator(DecimalSeparatorOf(QLocale::system()));
}
