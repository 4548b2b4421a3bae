// SPDX-License-Identifier: MIT
// The program's one window on Windows, with the Windows common controls:
// the level and the number of games of a batch, the "Jouer !" button, the
// progress, and the log that receives the solver's trace and the batch
// summary. Its controls are built from the layout shared with the Qt
// window (app/form_layout.h); the window only draws what the batch
// presenter (app/batch_presenter.h) hands it and forwards its events to it,
// and holds no fact of the game or of the batch. The batch plays on the
// presenter's thread, so the window answers throughout: Esc stops the batch
// and keeps the window, closing the window stops it and ends.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_presenter.h"

class Desktop;
struct ControlLayout;

class TForm1 : private BatchView {
public:
    // The desktop is the one the batches play on; it must outlive the form,
    // and nothing else may use it while a batch runs. The engine is the one
    // the form shows chosen at its start.
    explicit TForm1(Desktop& desktop, BatchEngine engine = BatchEngine::Classic);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Creates the window, hidden, with all its controls; false (and
    // GetLastError) when Windows refuses one of them.
    bool Create(HINSTANCE instance);
    HWND Handle() const { return window_; }
    // Moves the window where the game, placed for a screen of that size in
    // millimetres, does not cover it (app/window_place.h).
    void PlaceBesideGame(int horizontalMm, int verticalMm);
    // True from "Jouer !" until the batch's summary is in the log.
    bool BatchRunning() const { return presenter_.Running(); }
    // The engine chosen for the next batch.
    BatchEngine Engine() const;

    // Appends the line (Windows-1252 bytes) to the log, selects it, and
    // answers its index; -1 when there is no log list box, the list box's
    // negative error when it cannot take the line.
    int AddLog(const std::string& text);

    // Starts a batch with the games and the level shown, and returns at
    // once; while a batch runs it does nothing.
    void Button1Click();

    // The controls, owned by the window; a radio group's items in order.
    HWND GroupBox1 = nullptr;
    HWND RadioGroup1 = nullptr;
    HWND Edit1 = nullptr;
    HWND CheckBox1 = nullptr;
    HWND CheckBox2 = nullptr; // the strong engine, else the classic one
    HWND GroupBox2 = nullptr;
    HWND RGNiveau = nullptr;
    HWND SpinEdit1 = nullptr;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    HWND Label3 = nullptr;
    HWND GroupBox3 = nullptr;
    HWND Button1 = nullptr;
    HWND Label4 = nullptr;
    HWND Label5 = nullptr;
    HWND Label6 = nullptr;
    HWND Label7 = nullptr;
    HWND Button2 = nullptr;
    HWND Bevel1 = nullptr;
    HWND progressControl = nullptr;
    HWND log = nullptr;
    std::vector<HWND> RGNiveauItems;
    std::vector<HWND> RadioGroup1Items;

    // The number of games of the current or last batch.
    std::int32_t GameCount = 0;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND CreateControl(const ControlLayout& control, int index);
    void CreateRadioItems(const ControlLayout& control, int index, HWND group);
    void CreateSpinArrows(const ControlLayout& control, HWND edit);
    HWND WindowOf(std::string_view name) const;
    void OrderForTab();
    void DockGroupBoxes();
    void SettleSpinEdit();
    int SpinValue() const;
    int LevelIndex() const;
    void ReadRegionalSettings();
    void WidenLogFor(const std::wstring& line);
    void DrawBevel(const DRAWITEMSTRUCT& item);

    // BatchView.
    void WakeUp() override;
    void AddLogLines(const std::vector<std::string>& lines) override;
    void ShowWholeLog(const BatchLog& whole) override;
    bool LogRowFits(const std::string& row) const override;
    void ShowProgress(int position, int maximum) override;
    void ShowCaption(const std::string& caption) override;

    BatchPresenter presenter_;
    BatchEngine startEngine_;
    HWND window_ = nullptr;
    std::vector<HWND> controls_; // by their place in the layout table
    HWND spinArrows_ = nullptr;
    HFONT regularFont_ = nullptr;
    HFONT boldFont_ = nullptr;
    HDC measureDc_ = nullptr; // holds the regular font, for text widths
    int logExtent_ = 0;       // the log's horizontal extent in pixels
};
