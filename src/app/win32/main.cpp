// SPDX-License-Identifier: MIT
// demineur.exe: the program's window on Windows. It takes no command-line
// arguments and reads no settings: it shows the window and runs the message
// loop until the window is closed; "Jouer !" plays on the Windows desktop.
#include <windows.h>

#include <commctrl.h>

#include "app/win32/tform1.h"
#include "platform/win32/win32_desktop.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS;
    ::InitCommonControlsEx(&controls);
    // A batch keeps the window's thread without reading its messages;
    // Windows would meanwhile put a frozen copy of the window ("not
    // responding") over it, and the progress painted after each game would
    // not be seen.
    ::DisableProcessWindowsGhosting();

    Win32Desktop desktop;
    TForm1 Form1(desktop);
    if (!Form1.Create(instance)) {
        ::MessageBoxW(nullptr, L"La fenêtre n'a pas pu être créée.", L"demineur", MB_ICONERROR | MB_OK);
        return 1;
    }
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
