// SPDX-License-Identifier: MIT
#include "app/radio_group.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace {
constexpr int kButtonLeft = 8;
constexpr int kBottomMargin = 4;
} // namespace

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        group_->addButton(button, i);
        buttons_.append(button);
    }
    placeButtons();
}

int TRadioGroup::itemIndex() const
{
    return group_->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < count()) {
        buttons_.at(index)->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last checked button.
    group_->setExclusive(false);
    for (QRadioButton* button : std::as_const(buttons_)) button->setChecked(false);
    group_->setExclusive(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    placeButtons();
}

void TRadioGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) placeButtons();
}

// The items share the height below the caption in equal rows, each button
// centred in its row, so the group keeps its look at any font size.
void TRadioGroup::placeButtons()
{
    if (buttons_.isEmpty()) return;
    const int top = QFontMetrics(font()).height() + 2;
    const int rowsHeight = height() - top - kBottomMargin;
    const int rows = count();
    for (int i = 0; i < rows; ++i) {
        const int rowTop = top + rowsHeight * i / rows;
        const int rowBottom = top + rowsHeight * (i + 1) / rows;
        QRadioButton* button = buttons_.at(i);
        const int buttonHeight = std::min(button->sizeHint().height(), rowBottom - rowTop);
        button->setGeometry(kButtonLeft, rowTop + (rowBottom - rowTop - buttonHeight) / 2, width() - kButtonLeft - 4,
                            buttonHeight);
    }
}
