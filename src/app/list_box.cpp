// SPDX-License-Identifier: MIT
#include "app/list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {
constexpr int kTextIndent = 2;
} // namespace

TListBox::TListBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    updateScrollRange();
}

int TListBox::addString(const QString& text)
{
    lines_.append(text);
    updateScrollRange();
    const int row = count() - 1;
    if (row >= topRow() && row <= topRow() + wholeRowsShown()) viewport()->update(lineRect(row));
    return row;
}

QString TListBox::text(int row) const
{
    return row >= 0 && row < count() ? lines_.at(row) : QString();
}

void TListBox::setCurrentRow(int row)
{
    const int selected = row >= 0 && row < count() ? row : -1;
    if (selected != current_) {
        if (current_ >= 0) viewport()->update(lineRect(current_));
        current_ = selected;
        if (current_ >= 0) viewport()->update(lineRect(current_));
        emit currentRowChanged(current_);
    }
    if (current_ >= 0) ensureVisible(current_);
}

int TListBox::topRow() const
{
    return verticalScrollBar()->value();
}

QRect TListBox::lineRect(int row) const
{
    return {0, (row - topRow()) * kItemHeight, viewport()->width(), kItemHeight};
}

int TListBox::rowAt(const QPoint& point) const
{
    if (point.y() < 0) return -1;
    const int row = topRow() + point.y() / kItemHeight;
    return row < count() ? row : -1;
}

int TListBox::wholeRowsShown() const
{
    return std::max(1, viewport()->height() / kItemHeight);
}

void TListBox::updateScrollRange()
{
    const int shown = wholeRowsShown();
    verticalScrollBar()->setPageStep(shown);
    verticalScrollBar()->setRange(0, std::max(0, count() - shown));
}

void TListBox::ensureVisible(int row)
{
    const int shown = wholeRowsShown();
    if (row < topRow())
        verticalScrollBar()->setValue(row);
    else if (row >= topRow() + shown)
        verticalScrollBar()->setValue(row - shown + 1);
}

void TListBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    const int first = topRow() + std::max(0, event->rect().top()) / kItemHeight;
    const int last = std::min(count() - 1, topRow() + event->rect().bottom() / kItemHeight);
    for (int row = first; row <= last; ++row) {
        const QRect line = lineRect(row);
        if (row == current_) {
            painter.fillRect(line, colours.brush(QPalette::Highlight));
            painter.setPen(colours.color(QPalette::HighlightedText));
        } else {
            painter.setPen(colours.color(QPalette::Text));
        }
        // Cut at the right edge, as a list box cuts a long line.
        painter.drawText(line.adjusted(kTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         lines_.at(row));
        if (row == current_ && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = line;
            focus.backgroundColor = colours.color(QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void TListBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) setCurrentRow(row);
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    if (count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int page = wholeRowsShown();
    const int from = current_ < 0 ? 0 : current_;
    int to = from;
    switch (event->key()) {
    case Qt::Key_Up: to = from - 1; break;
    case Qt::Key_Down: to = current_ < 0 ? 0 : from + 1; break;
    case Qt::Key_PageUp: to = from - page + 1; break;
    case Qt::Key_PageDown: to = from + page - 1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count() - 1; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    setCurrentRow(std::clamp(to, 0, count() - 1));
}

void TListBox::scrollContentsBy(int /*dx*/, int dy)
{
    viewport()->scroll(0, dy * kItemHeight);
}
