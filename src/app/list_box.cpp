// SPDX-License-Identifier: MIT
#include "app/list_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {
// Blank pixels beside the text. Widths count it twice, once for each side.
constexpr int kTextIndent = 2;
} // namespace

TListBox::TListBox(QWidget* parent)
    : QAbstractScrollArea(parent), copyLine_(new QAction(QString::fromUtf8("Copier la ligne"), this)),
      copyAll_(new QAction(QString::fromUtf8("Copier tout le journal"), this))
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The vertical bar counts in lines and the horizontal one in pixels, so a step of 1 here is a
    // whole line.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth());

    copyLine_->setShortcut(QKeySequence::Copy);
    // The shortcut acts only while the box itself has the focus, so it does not compete with
    // Ctrl+C in the window's other controls.
    copyLine_->setShortcutContext(Qt::WidgetShortcut);
    connect(copyLine_, &QAction::triggered, this, &TListBox::copySelectedLine);
    connect(copyAll_, &QAction::triggered, this, &TListBox::copyWholeLog);
    addAction(copyLine_);
    addAction(copyAll_);
    // Qt builds the context menu from the actions added to the widget, in the order they were
    // added.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    updateScrollRange();
}

int TListBox::addString(const QString& text)
{
    lines_.append(text);
    const int width = fontMetrics().horizontalAdvance(text) + 2 * kTextIndent;
    // The widest line is only ever raised, so an append measures the new text and none of the
    // older ones.
    if (width > widestLine_) {
        widestLine_ = width;
        updateHorizontalRange();
    }
    updateScrollRange();
    const int row = count() - 1;
    // The upper bound is inclusive to catch a row cut off at the bottom: a viewport 100 pixels
    // high holds 7 whole rows of 13, and row 7, starting at pixel 91, still shows in part. Rows
    // further down need no repaint.
    if (row >= topRow() && row <= topRow() + wholeRowsShown()) viewport()->update(lineRect(row));
    return row;
}

void TListBox::setStrings(const QVector<QString>& lines)
{
    // The widest line ever shown keeps the horizontal range: measuring every
    // line again would cost a font's measure for each of them.
    lines_ = lines;
    // The selection is dropped after the lines are replaced, so a slot called by the signal
    // already sees the new lines and no selected row.
    if (current_ >= 0) {
        current_ = -1;
        emit currentRowChanged(current_);
    }
    updateScrollRange();
    viewport()->update();
}

bool TListBox::showsWhole(const QString& text) const
{
    // Measured with the vertical scroll bar in place: a log that holds few
    // lines still has none, and gets it within a few more.
    const bool scrollBarShown = verticalScrollBar()->isVisibleTo(this);
    // A hidden scroll bar's width is taken off in advance: with a viewport of 300 pixels and a bar
    // of 16, the text and its indents must fit in 284.
    const int room =
        viewport()->width() - (scrollBarShown ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    return fontMetrics().horizontalAdvance(text) + 2 * kTextIndent <= room;
}

void TListBox::setItemHeight(int height)
{
    // The height divides pixel positions in rowAt, wholeRowsShown and paintEvent, so it must never
    // reach 0.
    itemHeight_ = std::max(1, height);
    updateScrollRange();
    if (current_ >= 0) ensureVisible(current_);
    viewport()->update();
}

QString TListBox::text(int row) const
{
    return row >= 0 && row < count() ? lines_.at(row) : QString();
}

void TListBox::setCurrentRow(int row)
{
    const int selected = row >= 0 && row < count() ? row : -1;
    if (selected != current_) {
        // The row losing the selection and the row gaining it are repainted, each while current_
        // names it; the other rows stay as drawn.
        if (current_ >= 0) viewport()->update(lineRect(current_));
        current_ = selected;
        if (current_ >= 0) viewport()->update(lineRect(current_));
        emit currentRowChanged(current_);
    }
    // Done even when the selection did not change, so selecting the same line again brings it back
    // into view after scrolling.
    if (current_ >= 0) ensureVisible(current_);
}

int TListBox::topRow() const
{
    return verticalScrollBar()->value();
}

QRect TListBox::lineRect(int row) const
{
    // A row above the top one gets a negative position, and one below the viewport a position past
    // its height; neither is clipped here.
    return {0, (row - topRow()) * itemHeight_, viewport()->width(), itemHeight_};
}

QString TListBox::allText() const
{
    QString text;
    for (const QString& line : lines_) text += line + QLatin1Char('\n');
    return text;
}

void TListBox::copySelectedLine() const
{
    if (current_ >= 0) QGuiApplication::clipboard()->setText(lines_.at(current_));
}

void TListBox::copyWholeLog() const
{
    QGuiApplication::clipboard()->setText(allText());
}

void TListBox::updateHorizontalRange()
{
    horizontalScrollBar()->setPageStep(viewport()->width());
    // The range is the hidden part of the widest line: 500 pixels in a viewport of 300 give 0 to
    // 200, and a line that fits gives 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, widestLine_ - viewport()->width()));
}

int TListBox::rowAt(const QPoint& point) const
{
    // Integer division rounds towards zero, so without this test a point 5 pixels above the
    // viewport would count as the top row.
    if (point.y() < 0) return -1;
    const int row = topRow() + point.y() / itemHeight_;
    return row < count() ? row : -1;
}

int TListBox::wholeRowsShown() const
{
    // A row cut off at the bottom is not counted. At least 1 is answered, so that paging and
    // scrolling still work in a box lower than one line.
    return std::max(1, viewport()->height() / itemHeight_);
}

void TListBox::updateScrollRange()
{
    const int shown = wholeRowsShown();
    verticalScrollBar()->setPageStep(shown);
    // The last position fills the box with the final lines: 20 lines with 7 shown give 0 to 13,
    // where rows 13 to 19 are in view.
    verticalScrollBar()->setRange(0, std::max(0, count() - shown));
}

void TListBox::ensureVisible(int row)
{
    // Scrolls no further than needed: a row above becomes the top one, a row below the last whole
    // one. With 7 rows shown from row 0, row 9 moves the top to 3; rows 0 to 6 move nothing.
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
    // Only rows touching the area to repaint are drawn, whatever the log's length: with row 0 on
    // top and rows of 13 pixels, an area from 26 to 51 needs rows 2 and 3.
    const int first = topRow() + std::max(0, event->rect().top()) / itemHeight_;
    const int last = std::min(count() - 1, topRow() + event->rect().bottom() / itemHeight_);
    for (int row = first; row <= last; ++row) {
        const QRect line = lineRect(row);
        if (row == current_) {
            painter.fillRect(line, colours.brush(QPalette::Highlight));
            painter.setPen(colours.color(QPalette::HighlightedText));
        } else {
            painter.setPen(colours.color(QPalette::Text));
        }
        // Shifted by the horizontal scroll bar: a line wider than the box
        // is read by scrolling.
        const QRect textRect(kTextIndent - horizontalScrollBar()->value(), line.top(),
                             std::max(widestLine_, line.width()), line.height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines_.at(row));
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
    updateHorizontalRange();
}

bool TListBox::viewportEvent(QEvent* event)
{
    // The viewport also changes size without the box doing so: when the
    // horizontal scroll bar comes or goes. A log that showed its newest line
    // keeps it in view rather than under the scroll bar.
    if (event->type() == QEvent::Resize) {
        // The ranges come before ensureVisible, because a scroll bar holds its value within its
        // range: with the old maximum the last line could not be reached once fewer rows fit.
        updateScrollRange();
        updateHorizontalRange();
        if (current_ >= 0 && current_ == count() - 1) ensureVisible(current_);
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    // Other buttons leave the selection alone, so opening the context menu keeps the line that is
    // to be copied.
    if (event->button() != Qt::LeftButton) return;
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) setCurrentRow(row);
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+C is the copy entry's shortcut; taken here too for a key that
    // reaches the box without passing the shortcut map.
    if (event->matches(QKeySequence::Copy)) {
        copySelectedLine();
        return;
    }
    // With no lines the clamp below would have an upper limit of -1 under its lower limit of 0,
    // which std::clamp does not allow.
    if (count() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int page = wholeRowsShown();
    const int from = current_ < 0 ? 0 : current_;
    int to = from;
    switch (event->key()) {
    case Qt::Key_Up: to = from - 1; break;
    // With nothing selected, from is already 0; adding 1 would skip the first line.
    case Qt::Key_Down: to = current_ < 0 ? 0 : from + 1; break;
    // A page moves one line less than the box shows, so one line stays as a landmark: with 7 rows,
    // row 10 goes to 4 or 16.
    case Qt::Key_PageUp: to = from - page + 1; break;
    case Qt::Key_PageDown: to = from + page - 1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count() - 1; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    // Clamped first, because setCurrentRow takes an index outside the lines as a wish to select
    // none.
    setCurrentRow(std::clamp(to, 0, count() - 1));
}

void TListBox::scrollContentsBy(int dx, int dy)
{
    // dx is in pixels but dy in lines, as the scroll bars count: moving down 3 lines of 13 pixels
    // gives dy -3 and shifts the picture by -39.
    viewport()->scroll(dx, dy * itemHeight_);
}
