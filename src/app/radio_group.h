// SPDX-License-Identifier: MIT
// A group box holding a column of radio buttons, one per item, with the
// index of the checked item: the window's level choice.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <QVector>

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    // The checked item, -1 when none is.
    int itemIndex() const;
    // Checks the item; -1 (or any index outside the items) unchecks all.
    void setItemIndex(int index);

    int count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* button(int index) const { return buttons_.value(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeButtons();

    QButtonGroup* group_;
    QVector<QRadioButton*> buttons_;
};
