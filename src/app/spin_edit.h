// SPDX-License-Identifier: MIT
// The number field with up and down arrows. Unlike a plain QSpinBox, which
// refuses the keystroke that would take the text out of range (typing 2000
// with a maximum of 1000 leaves 200), it takes every keystroke that a
// number is made of (digits, signs, the decimal point) and settles the text
// when the field loses the focus or is read: a number outside the range
// becomes the nearer limit, a text that is no whole number the minimum.
#pragma once

#include <QSpinBox>

class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    // The number that a text settles to.
    int settledValue(const QString& text) const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};
