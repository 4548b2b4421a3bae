// SPDX-License-Identifier: MIT
#include "app/radio_group.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

#include "app/form_layout.h"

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
// centred in its row, so the group keeps its look at any font size. The
// rows start where the style starts the box's contents, below its caption
// and its frame's line.
void TRadioGroup::placeButtons()
{
    const int captionHeight = std::max(QFontMetrics(font()).height(), contentsMargins().top() - 2);
    for (int i = 0; i < count(); ++i) {
        QRadioButton* button = buttons_.at(i);
        const Rect place = RadioItemPlace(width(), height(), captionHeight, button->sizeHint().height(), count(), i);
        button->setGeometry(place.left, place.top, place.width, place.height);
    }
}
