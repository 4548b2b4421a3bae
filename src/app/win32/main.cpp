// SPDX-License-Identifier: MIT
// demineur.exe: the program's window on Windows. Its command line is the
// window's own (app/window_options.h), answered in message boxes; it reads
// no settings: it shows the window beside the game's place and runs
// the message loop until the window is closed; "Jouer !" plays on the
// Windows desktop.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/win32/tform1.h"
#include "app/window_options.h"
#include "platform/win32/win32_desktop.h"
#include "win32/wide_text.h"

namespace {

// The arguments after the program's name, in UTF-8, from the UTF-16
// command line.
std::vector<std::string> CommandLineArguments()
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
    ::LocalFree(wide);
    return args;
}

// The engine asked for; false, with the message shown, for the help, the
// version or a bad command line (exitCode then says which).
bool ReadCommandLine(BatchEngine& engine, int& exitCode)
{
    const WindowOptions options = ParseWindowOptions(CommandLineArguments());
    if (!options.error.empty()) {
        const std::wstring text = WideFromUtf8(options.error + "\n\n" + WindowUsage());
        ::MessageBoxW(nullptr, text.c_str(), L"demineur", MB_ICONERROR | MB_OK);
        exitCode = 2;
        return false;
    }
    if (options.help || options.version) {
        const std::wstring text = WideFromUtf8(options.help ? WindowUsage() : "demineur " DEMINEUR_VERSION);
        ::MessageBoxW(nullptr, text.c_str(), L"demineur", MB_ICONINFORMATION | MB_OK);
        exitCode = 0;
        return false;
    }
    engine = options.engine;
    return true;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS;
    ::InitCommonControlsEx(&controls);
    BatchEngine engine = BatchEngine::Classic;
    int exitCode = 0;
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
