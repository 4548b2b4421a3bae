// SPDX-License-Identifier: MIT
// The program's one window: the level and the number of games of a batch,
// the "Jouer !" button, the progress, and the log that receives the
// solver's trace and the batch summary. The window only draws what the
// batch presenter (app/batch_presenter.h) hands it and forwards its events
// to it; it holds no fact of the game or of the batch. The batch plays on
// the presenter's thread, so the window answers throughout: Esc stops the
// batch and keeps the window, closing the window stops it and ends.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/batch_presenter.h"
#include "app/form_geometry.h"
#include "app/game_coach.h"
#include "app/list_box.h"
#include "app/player_view.h"
#include "app/radio_group.h"
#include "app/spin_edit.h"
#include "app/turn_mailbox.h"
#include "app/window_clear_desktop.h"

class Desktop;

class TForm1 : public QWidget, private QAbstractNativeEventFilter, private BatchView {
    Q_OBJECT
public:
    // The desktop is the one the batches play on; it must outlive the form,
    // and nothing else may use it while a batch runs. The engine is the one
    // the form shows chosen at its start.
    explicit TForm1(Desktop& desktop, BatchEngine engine = BatchEngine::Classic, QWidget* parent = nullptr);
    ~TForm1() override;

    // Moves the window where the game, placed for a screen of that size in
    // millimetres, does not cover it (app/window_place.h).
    void PlaceBesideGame(int horizontalMm, int verticalMm);

    // True from "Jouer !" until the batch's summary is in the log.
    bool BatchRunning() const { return presenter_.Running(); }
    // The engine chosen for the next batch.
    BatchEngine Engine() const;

    // Appends the line (Windows-1252 bytes) to the log, selects it, scrolls
    // it into view and answers its index; -1 when the log list box is gone.
    int AddLog(const std::string& text);

    // The controls, owned by the form through their parents; each one's
    // objectName() is its member name.
    QGroupBox* GroupBox1;
    TRadioGroup* RadioGroup1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2; // the strong engine, else the classic one
    QGroupBox* GroupBox2;
    TRadioGroup* RGNiveau;
    TSpinEdit* SpinEdit1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QGroupBox* GroupBox3;
    QPushButton* Button1;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QPushButton* Button2;
    QFrame* Bevel1;
    QProgressBar* progressControl;
    QPointer<TListBox> log; // becomes null if the list box is destroyed
    // Added to the twenty, right of "Jouer !" (ViewButtons()): they open the
    // player's view and the coach.
    QPushButton* ViewButton;
    QPushButton* CoachButton;

    // The number of games of the current or last batch.
    std::int32_t GameCount = 0;

public slots:
    // Starts a batch with the games and the level shown, and returns at
    // once; while a batch runs it does nothing.
    void Button1Click();
    // Esc: the batch stops at the next turn and writes its summary.
    void StopBatch();
    // "Vue du joueur": shows the player's view of the batches (one window,
    // raised when already open).
    void OpenPlayerView();
    // "Conseil": shows the coach over a game played by hand (one window,
    // raised when already open). Without a way to open a desktop of its
    // own (SetCoachDesktop) it does nothing.
    void OpenCoach();

public:
    // How the coach gets its desktop connection, which it uses on the
    // window's thread while batches play on theirs.
    void SetCoachDesktop(GameCoach::DesktopSource open) { openCoachDesktop_ = std::move(open); }
    QWidget* Coach() const { return coach_; }
    // The player's view, null while it was never opened or is closed.
    PlayerViewWindow* PlayerView() const { return playerView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window system's events, before Qt handles them: the window
    // destroyed under the program (by the window manager or another
    // client) ends the program as a close does, instead of leaving it to
    // play, then idle, without a window.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // Stops the batch as a close does: at most kCloseWait, else the
    // program ends at once without it.
    void StopForTheEnd();

    void CreateControls();
    void OrderForTab();
    // The style's and the screen's measures of the window, for its
    // geometry (app/form_geometry.h).
    FormMetrics Metrics() const;
    // Every control at its place for the window's size; the log takes the
    // room beyond the smallest size.
    void PlaceControls();
    // Tells the batches' desktop where the window is, so that the game is
    // not put over it.
    void KeepGameClear();

    // BatchView.
    void WakeUp() override;
    void AddLogLines(const std::vector<std::string>& lines) override;
    void ShowWholeLog(const BatchLog& whole) override;
    bool LogRowFits(const std::string& row) const override;
    void ShowProgress(int position, int maximum) override;
    void ShowCaption(const std::string& caption) override;

    // Draws the newest turn and the series in the player's view, at most
    // kViewFramesPerSecond times a second.
    void RefreshPlayerView();

    WindowClearDesktop desktop_; // before the presenter, which plays on it
    TurnMailbox turns_;          // before the presenter, whose batches fill it
    BatchPresenter presenter_;
    FormMetrics metrics_;
    QPointer<PlayerViewWindow> playerView_;
    QPointer<QWidget> coach_;
    GameCoach::DesktopSource openCoachDesktop_;
    QTimer viewTimer_;
    std::uint64_t seenTurn_ = 0;
    std::size_t seenGames_ = 0;
};
