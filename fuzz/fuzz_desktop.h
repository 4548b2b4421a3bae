// SPDX-License-Identifier: MIT
// A desktop made of one fuzz input: a few decoy windows with any titles,
// then the game window titled "Minesweeper", whose client size and pixels
// come from the input. Points outside the client area and inside the
// input's covered rectangle read CLR_INVALID, as Windows answers them; the
// input can also make GetClientRect or GetDC fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/failing_desktop.h"

struct FuzzScene {
    struct Decoy {
        std::string title; // any bytes
        bool visible = false;
    };
    std::vector<Decoy> decoys;
    bool gameWindowVisible = true;
    bool clientRectFails = false;
    bool dcFails = false;
    std::int32_t clientWidth = 0;
    std::int32_t clientHeight = 0;
    WinRect covered{};             // reads CLR_INVALID; empty when right <= left or bottom <= top
    std::vector<ColorRef> palette; // the colours the image's bytes index, at least one
    int imageWidth = 1;            // the image is tiled over the client area
    int imageHeight = 1;
    std::vector<std::uint8_t> image; // palette indices, row after row, repeated to fill the image
};

// The calls it does not model fail (menus, processes); time stands still.
class FuzzDesktop : public FailingDesktop {
public:
    static constexpr WndHandle kDesktopWindow = 1;
    static constexpr WndHandle kGameWindow = 0x1000;
    static constexpr WndHandle kFirstDecoy = 0x2000;

    explicit FuzzDesktop(FuzzScene scene);

    // What GetPixel answers at a client point of a window, through a valid DC.
    ColorRef PixelAt(int x, int y) const;
    int OpenDcCount() const { return static_cast<int>(openDcs_.size()); }
    const FuzzScene& scene() const { return scene_; }

    WndHandle GetDesktopWindow() override { return kDesktopWindow; }
    WinBool EnumChildWindows(WndHandle parent, WindowEnumProc proc, std::intptr_t param) override;
    int GetWindowTextA(WndHandle window, char* buffer, int maxCount) override;
    WinBool IsWindowVisible(WndHandle window) override;
    WinBool IsWindow(WndHandle window) override;
    WinBool SetWindowPos(WndHandle window, WndHandle insertAfter, int x, int y, int cx, int cy,
                         std::uint32_t flags) override;
    WndHandle SetFocus(WndHandle window) override;
    WinBool GetClientRect(WndHandle window, WinRect* rect) override;
    WinBool InvalidateRect(WndHandle window, const WinRect* rect, WinBool erase) override;
    WinBool UpdateWindow(WndHandle window) override;
    bool CaptureClient(WndHandle window, ClientImage& image) override;
    DcHandle GetDC(WndHandle window) override;
    int ReleaseDC(WndHandle window, DcHandle dc) override;
    ColorRef GetPixel(DcHandle dc, int x, int y) override;
    int GetDeviceCaps(DcHandle dc, int index) override;
    WinBool SendNotifyMessageA(WndHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) override;
    std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) override;

private:
    // The title and visibility of a window of this desktop; null for none.
    const FuzzScene::Decoy* Describe(WndHandle window) const;

    FuzzScene scene_;
    FuzzScene::Decoy gameWindow_;
    std::vector<DcHandle> openDcs_;
    DcHandle nextDc_ = 0x100;
    WndHandle focus_ = 0;
};
