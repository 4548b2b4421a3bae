// SPDX-License-Identifier: MIT
#include "app/spin_edit.h"

#include "app/form_layout.h"

// Lets a number be typed freely and corrects it afterwards: validate refuses only foreign
// characters, and when Qt settles text that is not Acceptable it calls fixup, which writes the
// result of settledValue.
TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int TSpinEdit::settledValue(const QString& text) const
{
    return SettledSpinValue(text.trimmed().toStdString(), minimum(), maximum());
}

QValidator::State TSpinEdit::validate(QString& input, int& /*pos*/) const
{
    // Keystrokes are limited to what a number can be made of.
    const QString decimalPoint = locale().decimalPoint();
    for (const QChar c : std::as_const(input))
        if (!c.isDigit() && c != u'+' && c != u'-' && c != u' ' && !decimalPoint.contains(c))
            return QValidator::Invalid;
    bool isNumber = false;
    const qlonglong number = input.trimmed().toLongLong(&isNumber);
    if (isNumber && number >= minimum() && number <= maximum()) return QValidator::Acceptable;
    // Empty, unfinished and out-of-range texts end here; Invalid would make Qt refuse the
    // keystroke.
    return QValidator::Intermediate;
}

void TSpinEdit::fixup(QString& input) const
{
    input = QString::number(settledValue(input));
}
