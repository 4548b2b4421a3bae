// SPDX-License-Identifier: MIT
// The player's view on Qt ("Vue du joueur"): the board as the player last
// read it, each covered square tinted by its chance of a mine with the
// percentage where the square holds it, a legend, the proved squares
// marked, the moves about to be made outlined and the line under the board;
// a second page, "Série", draws the batch's running win rate with its 95%
// interval and the time of each game. It paints what app/player_view_model
// computes and holds no fact of its own.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

#include "app/batch_series.h"
#include "app/player_view_model.h"

class QTabWidget;
class QLabel;

// The board page's drawing: the board at any size, the legend, the line.
class BoardView : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(QWidget* parent = nullptr);
    void Show(DrawnView view);
    // A status instead of a board (the coach that cannot read the game);
    // empty: the board again.
    void ShowStatus(const QString& status);
    // Where square (x, y) is drawn in the widget, for the current size;
    // empty before a board.
    QRect SquareRect(int x, int y) const;
    // The pixel height of the percentage's font in a square of that side;
    // 0 when the square is too small to hold it.
    static int LabelPixelSize(int side);
    const DrawnView& Drawn() const { return view_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Geometry {
        int side = 0;
        QRect board;
        QRect legend;
        QRect line;
    };
    Geometry Layout() const;
    DrawnView view_;
    QString status_;
};

// The "Série" page: the running win rate and its interval as games come in,
// and each game's time.
class SeriesView : public QWidget {
    Q_OBJECT
public:
    explicit SeriesView(QWidget* parent = nullptr);
    void Show(const BatchSeries& series);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BatchSeries series_;
};

class PlayerViewWindow : public QWidget {
    Q_OBJECT
public:
    enum class Role { Batch, Coach };
    explicit PlayerViewWindow(Role role, QWidget* parent = nullptr);

    void ShowTurn(const PlayerTurn& turn);
    void ShowStatus(const QString& status);
    void ShowSeries(const BatchSeries& series);
    BoardView* Board() const { return board_; }
    SeriesView* Series() const { return series_; }
    QTabWidget* Pages() const { return pages_; }

private:
    BoardView* board_;
    SeriesView* series_ = nullptr;
    QTabWidget* pages_ = nullptr;
};
