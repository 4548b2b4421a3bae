// SPDX-License-Identifier: MIT
// The log's list box: lines of text, 13 pixels high at 96 dots per inch,
// at most one selected, scrolled by whole lines.
//
// Drawn by itself rather than built on Qt's item views: those place their
// items again after each insertion (QListWidget lays out every item, a
// QTableView recomputes every row's position), so each appended line costs
// time in proportion to the lines already there, and a batch of 1000 games
// (some 65,000 lines, in a log that is never cleared) would take minutes.
// Here every line has one height, a line's place is a product, and
// appending, selecting and showing a line take the same time however long
// the log has grown.
//
// A line wider than the box is reached with the horizontal scroll bar, and
// the log can be copied: Ctrl+C copies the selected line, and the context
// menu copies the selected line or the whole log.
#pragma once

#include <QAbstractScrollArea>
#include <QAction>
#include <QString>
#include <QVector>

class TListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kDefaultItemHeight = 13;

    explicit TListBox(QWidget* parent = nullptr);

    // Adds the line at the end and answers its index.
    int addString(const QString& text);
    // The lines in place of all the box held; none is selected.
    void setStrings(const QVector<QString>& lines);
    // Whether the text shows whole in the box, without the horizontal
    // scroll bar.
    bool showsWhole(const QString& text) const;
    int count() const { return static_cast<int>(lines_.size()); }
    // The line's text; empty for an index outside the lines.
    QString text(int row) const;

    // Selects the line and scrolls it into view; an index outside the lines
    // selects none.
    void setCurrentRow(int row);
    // The selected line, -1 when none is.
    int currentRow() const { return current_; }

    int itemHeight() const { return itemHeight_; }
    // Every line's height, in pixels (at least 1).
    void setItemHeight(int height);
    // The first line shown at the top.
    int topRow() const;
    // Where the line is, in the coordinates of the viewport.
    QRect lineRect(int row) const;
    // The line at a point of the viewport, -1 below the last line.
    int rowAt(const QPoint& point) const;

    // Every line, each ended by a line feed.
    QString allText() const;
    // The context menu's entries, also reached from the keyboard.
    QAction* copyLineAction() const { return copyLine_; }
    QAction* copyAllAction() const { return copyAll_; }

signals:
    void currentRowChanged(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    int wholeRowsShown() const;
    void updateScrollRange();
    void ensureVisible(int row);
    void updateHorizontalRange();
    void copySelectedLine() const;
    void copyWholeLog() const;

    QVector<QString> lines_;
    int current_ = -1;
    int itemHeight_ = kDefaultItemHeight;
    int widestLine_ = 0; // in pixels, in the widget's font
    QAction* copyLine_;
    QAction* copyAll_;
};
