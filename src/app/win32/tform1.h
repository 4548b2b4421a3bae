// SPDX-License-Identifier: MIT
// The program's one window on Windows, with the Windows common controls:
// the level and the number of games of a batch, the "Jouer !" button, the
// progress, and the log that receives the solver's trace and the batch
// summary. Its controls are built from the layout shared with the Qt
// window (app/form_layout.h); the window only wires them to the batch
// runner and holds no fact of the game or of the batch.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Desktop;
struct ControlLayout;

class TForm1 {
public:
    // The desktop is the one the batches play on; it must outlive the form.
    explicit TForm1(Desktop& desktop);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Creates the window, hidden, with all its controls; false (and
    // GetLastError) when Windows refuses one of them.
    bool Create(HINSTANCE instance);
    HWND Handle() const { return window_; }

    // Appends the line (Windows-1252 bytes) to the log, selects it, and
    // answers its index; -1 when there is no log list box, the list box's
    // negative error when it cannot take the line.
    int AddLog(const std::string& text);

    // Plays a whole batch before it returns: the window takes no input
    // meanwhile and is repainted once after each game.
    void Button1Click();

    // The controls, owned by the window; a radio group's items in order.
    HWND GroupBox1 = nullptr;
    HWND RadioGroup1 = nullptr;
    HWND Edit1 = nullptr;
    HWND CheckBox1 = nullptr;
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
    void SizeLabelToCaption(HWND label);
    void SettleSpinEdit();
    int SpinValue() const;
    int LevelIndex() const;
    void ReadRegionalSettings();
    void WidenLogFor(const std::wstring& line);
    void DrawBevel(const DRAWITEMSTRUCT& item);

    Desktop& desktop_;
    HWND window_ = nullptr;
    std::vector<HWND> controls_; // by their place in the layout table
    HWND spinArrows_ = nullptr;
    HFONT regularFont_ = nullptr;
    HFONT boldFont_ = nullptr;
    HDC measureDc_ = nullptr; // holds the regular font, for text widths
    int logExtent_ = 0;       // the log's horizontal extent in pixels
    bool batchRunning_ = false;
};
