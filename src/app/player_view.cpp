// SPDX-License-Identifier: MIT
#include "app/player_view.h"

#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/regional_settings.h"
#include "app/window_font.h"
#include "core/log_format.h"

namespace {

// Squares smaller than this show no percentage: its digits would not read.
constexpr int kSmallestLabelledSide = 18;
// Pixels kept free at the widget's edges; BoardView::Layout and SeriesView::paintEvent both
// measure from it.
constexpr int kMargin = 8;

QColor ColourOf(Rgb rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

// The numbers' colours, as the game draws them.
QColor NumberColour(int number)
{
    // Indexed by the number itself, so the order of the entries matters; PaintSquare asks only for
    // numbers above 0.
    static const QColor colours[] = {QColor(0, 0, 0),     QColor(0, 0, 255), QColor(0, 128, 0),
                                     QColor(255, 0, 0),   QColor(0, 0, 128), QColor(128, 0, 0),
                                     QColor(0, 128, 128), QColor(0, 0, 0),   QColor(128, 128, 128)};
    return colours[std::clamp(number, 0, 8)];
}

// The window's font at a height in pixels, so that what is drawn in a
// square follows the square and not the screen's resolution.
QFont PixelFont(int pixels, bool bold)
{
    QFont font = WindowFont();
    // Qt wants a pixel size above zero, and side * 7 / 10 gives 0 for a square one pixel wide.
    font.setPixelSize(std::max(pixels, 1));
    font.setBold(bold);
    return font;
}

// Paints in layers: the fill, the grid lines, the look, then the outline on top. The painter's
// pen, brush and font are left changed, so each step sets what it needs and the caller must do the
// same.
void PaintSquare(QPainter& painter, const QRect& r, const DrawnSquare& s)
{
    const int side = r.width();
    painter.fillRect(r, ColourOf(s.fill));
    painter.setPen(QColor(128, 128, 128));
    // Only the right and bottom edges are drawn, inside the square; the neighbours above and to
    // the left supply the other two, so grid lines stay one pixel thick.
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    // QRect::center would round down: for a side of 20 it gives 9 where the true middle is 10.
    const QPointF centre = QRectF(r).center();
    switch (s.look) {
    case DrawnLook::Number:
        if (s.number > 0) {
            painter.setFont(PixelFont(side * 7 / 10, true));
            painter.setPen(NumberColour(s.number));
            painter.drawText(r, Qt::AlignCenter, QString::number(s.number));
        }
        break;
    case DrawnLook::Flag: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0));
        // The flag is drawn in sixteenths of the side. With a side of 32, u is 2: the red triangle
        // reaches 8 pixels left of the centre, and the pole is 2 wide and runs from 10 above to 8
        // below.
        const double u = side / 16.0;
        QPainterPath flag;
        flag.moveTo(centre.x() + u, centre.y() - 5 * u);
        flag.lineTo(centre.x() - 4 * u, centre.y() - 2.5 * u);
        flag.lineTo(centre.x() + u, centre.y());
        flag.closeSubpath();
        painter.drawPath(flag);
        painter.fillRect(QRectF(centre.x() + u, centre.y() - 5 * u, u, 9 * u), Qt::black);
        break;
    }
    case DrawnLook::Mine:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(centre, side * 0.3, side * 0.3);
        break;
    case DrawnLook::Covered:
        // A proof wins over the label: a white ring for safe, a black disc for a mine. That disc
        // is a little smaller than the one of DrawnLook::Mine (radius 0.25 against 0.3 of the
        // side).
        if (s.proof == SquareProof::Safe) {
            painter.setPen(QPen(Qt::white, std::max(1.0, side / 10.0)));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, side * 0.2, side * 0.2);
        } else if (s.proof == SquareProof::Mine) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawEllipse(centre, side * 0.25, side * 0.25);
        } else if (!s.label.empty() && BoardView::LabelPixelSize(side) > 0) {
            painter.setFont(PixelFont(BoardView::LabelPixelSize(side), false));
            painter.setPen(Qt::black);
            painter.drawText(r, Qt::AlignCenter, QString::fromUtf8(s.label.c_str()));
        }
        break;
    case DrawnLook::Unreadable: break;
    }
    if (s.outlined) {
        // Black outside, white inside: it shows on every tint.
        const int w = std::max(2, side / 8);
        // The brush must be cleared, as a flag or a mine leaves one set and drawRect would fill
        // the whole square with it.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // A pen straddles its path, so the path is moved in by half the width; the stroke then
        // stays inside the square, where neighbours painted later cannot cover it.
        painter.drawRect(QRectF(r).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
        painter.setPen(QPen(Qt::white, 1));
        // A one-pixel pen makes drawRect cover one pixel more than the rectangle's size, hence the
        // extra -1. With a side of 24, w is 3 and the white frame spans 18 pixels, leaving 3 on
        // each side.
        painter.drawRect(r.adjusted(w, w, -w - 1, -w - 1));
    }
}

} // namespace

BoardView::BoardView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(240, 160);
    // paintEvent does not cover the whole widget; the rest shows the palette's background.
    setAutoFillBackground(true);
}

int BoardView::LabelPixelSize(int side)
{
    // A side of 17 gives 0, 18 gives 7 and 40 gives 16.
    return side < kSmallestLabelledSide ? 0 : side * 2 / 5;
}

// Clears the status as well, so a new board is never greyed under an old message. update() only
// asks for a repaint, which the event loop does later.
void BoardView::Show(DrawnView view)
{
    view_ = std::move(view);
    status_.clear();
    update();
}

// view_ is kept: paintEvent greys the last board while a status is set, and an empty status brings
// back the board with its own line.
void BoardView::ShowStatus(const QString& status)
{
    status_ = status;
    update();
}

// Works from the bottom up: the line, the legend above it, and the board centred in what is left.
// A 500 by 400 widget with 16-pixel text leaves 484 by 320; a 30 by 16 board then gets squares of
// min(16, 20) = 16 and starts at (10, 40).
BoardView::Geometry BoardView::Layout() const
{
    Geometry g;
    const int textHeight = std::max(fontMetrics().height(), 12);
    const int legendHeight = textHeight * 2 + 8;
    g.line = QRect(kMargin, height() - kMargin - textHeight, width() - 2 * kMargin, textHeight);
    g.legend = QRect(kMargin, g.line.top() - 4 - legendHeight, width() - 2 * kMargin, legendHeight);
    const int roomWidth = width() - 2 * kMargin;
    const int roomHeight = g.legend.top() - 4 - kMargin;
    // Without a board or room for one, side stays 0, which SquareRect and paintEvent test before
    // they use the board's place; the legend and the line are already set.
    if (view_.width <= 0 || view_.height <= 0 || roomWidth <= 0 || roomHeight <= 0) return g;
    g.side = std::max(1, std::min(roomWidth / view_.width, roomHeight / view_.height));
    const int w = g.side * view_.width;
    const int h = g.side * view_.height;
    g.board = QRect(kMargin + (roomWidth - w) / 2, kMargin + (roomHeight - h) / 2, w, h);
    return g;
}

// Uses the same Layout as paintEvent, so the answer matches what is painted at the widget's
// present size.
QRect BoardView::SquareRect(int x, int y) const
{
    const Geometry g = Layout();
    if (g.side == 0) return {};
    return {g.board.left() + x * g.side, g.board.top() + y * g.side, g.side, g.side};
}

void BoardView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const Geometry g = Layout();
    if (g.side > 0) {
        // view_.squares must hold at least width * height entries, row after row; the index is not
        // checked here.
        for (int y = 0; y < view_.height; ++y)
            for (int x = 0; x < view_.width; ++x)
                PaintSquare(painter, SquareRect(x, y), view_.squares[static_cast<std::size_t>(y * view_.width + x)]);
        if (!status_.isEmpty()) painter.fillRect(g.board, QColor(255, 255, 255, 170)); // an old board, greyed
    }
    // The legend: one swatch per stop, its words below.
    const std::vector<LegendStop> stops = ChanceLegend();
    // Whole pixels per stop, so a remainder stays empty at the right: 484 pixels over seven stops
    // give 69 each and leave 1. ChanceLegend must not return an empty list, as its size is the
    // divisor.
    const int stop = g.legend.width() / static_cast<int>(stops.size());
    const int swatch = g.legend.height() / 2 - 2;
    // Needed because PaintSquare may have left a square's font on the painter.
    painter.setFont(font());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const QRect cell(g.legend.left() + static_cast<int>(i) * stop, g.legend.top(), stop, g.legend.height());
        painter.fillRect(QRect(cell.left() + 2, cell.top(), cell.width() - 4, swatch), ColourOf(stops[i].colour));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRect(cell.left(), cell.top() + swatch + 2, cell.width(), g.legend.height() - swatch - 2),
                         Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf8(stops[i].text.c_str()));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(g.line, Qt::AlignLeft | Qt::AlignVCenter,
                     status_.isEmpty() ? QString::fromUtf8(view_.line.c_str()) : status_);
}

SeriesView::SeriesView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

// The series is held in a member because painting comes later, when the event loop serves
// update().
void SeriesView::Show(const BatchSeries& series)
{
    series_ = series;
    update();
}

void SeriesView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    const int lineHeight = fontMetrics().height();
    const std::size_t games = series_.Games().size();
    const char separator = LogDecimalSeparator();

    // Two lines of figures at the top.
    const WinRate rate = series_.RateAfter(games);
    // The count of wins is recovered from the rate, and must be rounded: 0.29 * 100 comes out just
    // under 29 in floating point, and a plain cast would give 28.
    const auto won = static_cast<std::size_t>(std::lround(rate.rate * static_cast<double>(games)));
    QString head = games == 0
                       ? QStringLiteral("Aucune partie jouée")
                       : QString::fromUtf8(FormatLine(separator,
                                                      "Gagnées : %u sur %u, %.1f %% (intervalle à 95 %% : "
                                                      "%.1f à %.1f %%)",
                                                      {won, games, 100 * rate.rate, 100 * rate.low, 100 * rate.high})
                                               .c_str());
    painter.setPen(text);
    painter.drawText(QRect(kMargin, kMargin, width() - 2 * kMargin, lineHeight), Qt::AlignLeft, head);
    painter.drawText(
        QRect(kMargin, kMargin + lineHeight, width() - 2 * kMargin, lineHeight), Qt::AlignLeft,
        QString::fromUtf8(
            FormatLine(separator, "Temps par partie : %.2f s en moyenne", {series_.MeanTimeMs() / 1000.0}).c_str()));

    // The win rate chart (0 to 100 %), then the times, as bars.
    const int top = kMargin + 2 * lineHeight + 6;
    const int bottom = height() - kMargin;
    // Two thirds of the height go to the win rate, the rest to the times: 300 pixels give a chart
    // of 194.
    const int chartHeight = (bottom - top) * 2 / 3 - 6;
    // The 30 pixels on the left make room for the percentages of the axis.
    const QRect rateArea(kMargin + 30, top, width() - 2 * kMargin - 30, chartHeight);
    const QRect timeArea(rateArea.left(), rateArea.bottom() + 12, rateArea.width(), bottom - rateArea.bottom() - 12);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(rateArea);
    painter.drawRect(timeArea);
    for (int percent : {0, 50, 100}) {
        // y grows downwards, so a higher percentage is subtracted from the bottom edge.
        const int y = rateArea.bottom() - rateArea.height() * percent / 100;
        painter.setPen(text);
        painter.drawText(QRect(0, y - lineHeight / 2, rateArea.left() - 4, lineHeight), Qt::AlignRight,
                         QString::number(percent) + QStringLiteral(" %"));
    }
    // The empty frames and the axis are already drawn; what follows divides by the number of
    // games.
    if (games == 0) return;
    // Games count from 1: the first sits on the left edge, the last on the right, and game 3 of 5
    // halfway, at 2 / 4. A single game goes to the right edge, which avoids 0 / 0.
    const auto xOf = [&](std::size_t game) {
        return rateArea.left() + rateArea.width() * (games == 1 ? 1.0 : double(game - 1) / double(games - 1));
    };
    const auto yOf = [&](double share) { return rateArea.bottom() - rateArea.height() * share; };
    QPainterPath band;
    QPainterPath line;
    for (std::size_t n = 1; n <= games; ++n) {
        const WinRate r = series_.RateAfter(n);
        if (n == 1) {
            band.moveTo(xOf(n), yOf(r.high));
            line.moveTo(xOf(n), yOf(r.rate));
        } else {
            band.lineTo(xOf(n), yOf(r.high));
            line.lineTo(xOf(n), yOf(r.rate));
        }
    }
    // The band's upper edge was laid from left to right; its lower edge comes back from right to
    // left, so that closing the path gives one outline. n is unsigned, so the loop has to end at
    // 1.
    for (std::size_t n = games; n >= 1; --n) band.lineTo(xOf(n), yOf(series_.RateAfter(n).low));
    band.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 130, 220, 70));
    painter.drawPath(band);
    painter.setPen(QPen(QColor(20, 60, 160), 2));
    // Without this the rate's line would be filled like a shape. It is drawn after the band so
    // that it lies on top.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);

    // Starts at 1 so that a series of games of 0 ms does not divide by zero.
    std::uint32_t longest = 1;
    for (const SeriesGame& g : series_.Games()) longest = std::max(longest, g.playTimeMs);
    const double barWidth = double(timeArea.width()) / double(games);
    for (std::size_t n = 0; n < games; ++n) {
        const SeriesGame& g = series_.Games()[n];
        // Heights are relative to the longest game: in an area 100 pixels high, 2000 ms against a
        // longest of 8000 gives 98 / 4 = 24.5.
        const double h = (timeArea.height() - 2) * double(g.playTimeMs) / double(longest);
        // Bars leave a gap of one pixel but never get thinner than one: 800 games over 400 pixels
        // are 0.5 apart, and each bar overlaps the one before.
        painter.fillRect(
            QRectF(timeArea.left() + barWidth * double(n), timeArea.bottom() - h, std::max(1.0, barWidth - 1), h),
            g.won ? QColor(60, 170, 80) : QColor(210, 50, 40));
    }
    painter.setPen(text);
    painter.drawText(
        timeArea.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop,
        QString::fromUtf8(FormatLine(separator, "temps de chaque partie (max. %.2f s)", {longest / 1000.0}).c_str()));
}

// Qt::Window makes this a window of its own even with a parent. Only the Batch role builds the
// tabs and the series page; for Coach, series_ and pages_ stay null.
PlayerViewWindow::PlayerViewWindow(Role role, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setFont(WindowFont());
    // Created without a parent: addTab or addWidget below gives it one, and Qt's ownership then
    // deletes it with the window.
    board_ = new BoardView;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    if (role == Role::Batch) {
        setWindowTitle(QStringLiteral("Vue du joueur"));
        pages_ = new QTabWidget(this);
        series_ = new SeriesView;
        pages_->addTab(board_, QStringLiteral("Vue du joueur"));
        pages_->addTab(series_, QString::fromUtf8("Série"));
        layout->addWidget(pages_);
        board_->ShowStatus(QString::fromUtf8("En attente du premier coup d'une partie…"));
    } else {
        setWindowTitle(QStringLiteral("Conseil"));
        layout->addWidget(board_);
    }
    // 96 dots per inch count as scale 1; at 120 the window opens at 1025 by 700.
    const double scale = logicalDpiY() / 96.0;
    resize(static_cast<int>(820 * scale), static_cast<int>(560 * scale));
}

// The turn becomes a drawing here, with the separator in force at this moment; a later change of
// separator shows from the next turn on.
void PlayerViewWindow::ShowTurn(const PlayerTurn& turn)
{
    board_->Show(DrawnViewOf(turn, LogDecimalSeparator()));
}

void PlayerViewWindow::ShowStatus(const QString& status)
{
    board_->ShowStatus(status);
}

// Does nothing for the Coach role, which has no series page.
void PlayerViewWindow::ShowSeries(const BatchSeries& series)
{
    if (series_ != nullptr) series_->Show(series);
}
