// SPDX-License-Identifier: MIT
// The player's view as drawn: a picture of the window at a known position
// shows each chosen square's tint and percentage at its place, read back
// from the picture's pixels. Built twice, at 96 dots per inch and at 192
// with the toolkit's own scaling off (DEMINEUR_TEST_FONT_DPI).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/player_view.h"
#include "app/window_font.h"
#include "core/codes.h"
#include "font_dpi.h"
#include "form_fixture.h"
#include "qt_test_app.h"
#include "solver/minesweeper_ai.h"

namespace {

// An expert-sized corner of a game: two openings' numbers, a flag, and
// covered squares of many different chances.
const std::vector<std::string> kRows = {
    "..........", //
    ".1221.....", //
    ".1001F....", //
    ".1001.....", //
    ".2112.....", //
    "..........", //
};

PlayerTurn KnownTurn()
{
    TMinesweeperAI solver(nullptr, SeededRandom(7));
    EXPECT_TRUE(solver.LoadBoard(kRows, 14));
    const BoardSnapshot board = solver.Snapshot();
    return ClassicPlayerTurn(board, DecideClassicTurn(board, {}, SeededRandom(7)));
}

QColor QColorOf(Rgb rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

// A square of that side and fill with the text drawn as the view draws a
// percentage; empty text: the fill alone.
QImage LabelPicture(int side, Rgb fill, const QString& text)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColorOf(fill));
    if (text.isEmpty()) return image;
    QPainter painter(&image);
    QFont font = WindowFont();
    font.setPixelSize(BoardView::LabelPixelSize(side));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, text);
    return image;
}

// The pixels in which two pictures of a square differ, leaving out its
// right and bottom edges (the grid's lines).
int Differences(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height() - 1; ++y)
        for (int x = 0; x < a.width() - 1; ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

class PlayerViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        window = std::make_unique<PlayerViewWindow>(PlayerViewWindow::Role::Batch);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        turn = KnownTurn();
        window->ShowTurn(turn);
    }

    // The percentage read from the picture at the square: the label, among
    // every label the view holds and none, whose drawing matches the
    // square's pixels exactly; "?" when none does.
    std::string ReadLabel(const QImage& picture, const QRect& square, Rgb fill) const
    {
        const QImage shown = picture.copy(square);
        std::set<std::string> labels = {""};
        for (const DrawnSquare& s : window->Board()->Drawn().squares) labels.insert(s.label);
        std::string found = "?";
        for (const std::string& label : labels)
            if (Differences(shown, LabelPicture(square.width(), fill, QString::fromStdString(label))) == 0) {
                EXPECT_EQ(found, "?") << "two labels draw alike: " << found << " and " << label;
                found = label;
            }
        return found;
    }

    std::unique_ptr<PlayerViewWindow> window;
    PlayerTurn turn;
};

TEST_F(PlayerViewTest, ThePictureShowsEachSquaresTintAndPercentageAtItsPlace)
{
    EXPECT_EQ(window->logicalDpiY(), kFontDpi);
    const DrawnView drawn = DrawnViewOf(turn, ',');
    BoardView* board = window->Board();
    for (const QSize size : {QSize(560, 380), QSize(900, 600)}) {
        window->resize(size * kFontDpi / 96);
        QTest::qWait(20);
        const QImage picture = board->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int side = board->SquareRect(0, 0).width();
        SCOPED_TRACE(testing::Message() << "squares of " << side << " pixels");
        ASSERT_GE(BoardView::LabelPixelSize(side), 7) << "large enough for the percentages";

        std::set<std::string> labelsSeen;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                const DrawnSquare& expected = drawn.squares[static_cast<std::size_t>(y * drawn.width + x)];
                if (expected.look != DrawnLook::Covered || expected.outlined || expected.proof != SquareProof::Unproved)
                    continue;
                SCOPED_TRACE(testing::Message() << "square " << x << ", " << y);
                const QRect square = board->SquareRect(x, y);
                // The tint, in the square's corner, clear of the percentage.
                const QColor corner = picture.pixelColor(square.left() + 1, square.top() + 1);
                EXPECT_EQ(corner, QColorOf(ChanceColour(turn.chance[static_cast<std::size_t>(y * drawn.width + x)])));
                EXPECT_EQ(ReadLabel(picture, square, expected.fill), expected.label);
                labelsSeen.insert(expected.label);
            }
        EXPECT_GE(labelsSeen.size(), 3u) << "the position shows several different chances";
    }
}

TEST_F(PlayerViewTest, ProvedSquaresAndTheMovesAreMarkedAndSmallSquaresCarryNoPercentage)
{
    const DrawnView drawn = DrawnViewOf(turn, ',');
    BoardView* board = window->Board();
    window->resize(QSize(560, 380) * kFontDpi / 96);
    QTest::qWait(20);
    QImage picture = board->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int outlined = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            const DrawnSquare& s = drawn.squares[static_cast<std::size_t>(y * drawn.width + x)];
            const QRect square = board->SquareRect(x, y);
            if (s.outlined) {
                ++outlined;
                EXPECT_EQ(picture.pixelColor(square.topLeft()), QColor(Qt::black)) << "outline at " << x << ", " << y;
            } else if (s.proof != SquareProof::Unproved) {
                EXPECT_EQ(picture.pixelColor(square.left() + 1, square.top() + 1), QColorOf(ProofColour(s.proof)));
            }
        }
    EXPECT_GT(outlined, 0) << "the turn's moves are outlined";
    EXPECT_FALSE(drawn.line.empty());

    // Squares too small for two digits: the tint alone.
    window->resize(QSize(260, 200) * kFontDpi / 96);
    QTest::qWait(20);
    picture = board->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int side = board->SquareRect(0, 0).width();
    ASSERT_GT(side, 2);
    if (BoardView::LabelPixelSize(side) == 0) {
        const QRect square = board->SquareRect(9, 5);
        const DrawnSquare& s = drawn.squares[static_cast<std::size_t>(5 * drawn.width + 9)];
        EXPECT_EQ(Differences(picture.copy(square), LabelPicture(side, s.fill, QString())), 0);
    }
}

// The button right of "Jouer !" opens the view, which takes each turn of a
// batch, and its "Série" page the games as they come.
class PlayerViewFormTest : public FormFixture {};

TEST_F(PlayerViewFormTest, TheButtonOpensTheViewThatFollowsTheBatch)
{
    ShowAndActivate();
    EXPECT_EQ(form->PlayerView(), nullptr);
    QTest::mouseClick(form->ViewButton, Qt::LeftButton);
    ASSERT_NE(form->PlayerView(), nullptr);
    EXPECT_TRUE(form->PlayerView()->isVisible());
    form->SpinEdit1->setValue(3);
    ClickAndWaitForBatch();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->PlayerView()->Board()->Drawn().width == 9; }, 5000))
        << "a turn of the beginner batch reached the view";
    EXPECT_EQ(form->PlayerView()->Pages()->tabText(1), QString::fromUtf8("Série"));
    QTest::qWait(100);
    form->PlayerView()->close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->PlayerView() == nullptr; }, 5000));
}

} // namespace
