// SPDX-License-Identifier: MIT
// demineur.exe: the program's window on Windows. Its command line only
// chooses the engine (--engine classic|strong; -h or --help shows how); it
// reads no settings: it shows the window beside the game's place and runs
// the message loop until the window is closed; "Jouer !" plays on the
// Windows desktop.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "app/win32/tform1.h"
#include "platform/win32/win32_desktop.h"

namespace {

constexpr wchar_t kUsage[] =
    L"demineur [--engine classic|strong] [-h | --help]\n\n"
    L"--engine classic|strong : the engine that decides each turn (default classic).\n"
    L"Esc stops a batch after the turn in play; closing the window stops it and ends the program.";

// The engine asked for; false, with the message shown, for help or a bad
// command line.
bool ReadCommandLine(BatchEngine& engine, int& exitCode)
{
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr) return true;
    bool ok = true;
    for (int i = 1; i < count && ok; ++i) {
        std::wstring arg = args[i];
        std::wstring value;
        bool hasValue = false;
        if (const std::size_t equals = arg.find(L'='); arg.rfind(L"--", 0) == 0 && equals != std::wstring::npos) {
            value = arg.substr(equals + 1);
            hasValue = true;
            arg.resize(equals);
        }
        if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
            ::MessageBoxW(nullptr, kUsage, L"demineur", MB_ICONINFORMATION | MB_OK);
            exitCode = 0;
            ok = false;
        } else if (arg == L"--engine" && (hasValue || i + 1 < count)) {
            if (!hasValue) value = args[++i];
            if (value == L"classic" || value == L"strong") {
                engine = value == L"strong" ? BatchEngine::Strong : BatchEngine::Classic;
                continue;
            }
            ok = false;
        } else {
            ok = false;
        }
        if (!ok && exitCode != 0) {
            const std::wstring text =
                L"Unknown or incomplete option: " + std::wstring(args[i]).substr(0, 80) + L"\n\n" + kUsage;
            ::MessageBoxW(nullptr, text.c_str(), L"demineur", MB_ICONERROR | MB_OK);
        }
    }
    ::LocalFree(args);
    return ok;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS;
    ::InitCommonControlsEx(&controls);
    BatchEngine engine = BatchEngine::Classic;
    int exitCode = 2;
    if (!ReadCommandLine(engine, exitCode)) return exitCode;

    Win32Desktop desktop;
    // Read before any batch: from then on the batch's thread alone uses the
    // desktop.
    const DcHandle screen = desktop.GetDC(0);
    const int horizontalMm = desktop.GetDeviceCaps(screen, HORZSIZE);
    const int verticalMm = desktop.GetDeviceCaps(screen, VERTSIZE);
    desktop.ReleaseDC(0, screen);

    TForm1 Form1(desktop, engine);
    if (!Form1.Create(instance)) {
        ::MessageBoxW(nullptr, L"La fenêtre n'a pas pu être créée.", L"demineur", MB_ICONERROR | MB_OK);
        return 1;
    }
    Form1.PlaceBesideGame(horizontalMm, verticalMm);
    ::ShowWindow(Form1.Handle(), show);
    ::UpdateWindow(Form1.Handle());

    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, the arrow keys and Enter move between the controls.
        if (::IsDialogMessageW(Form1.Handle(), &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
