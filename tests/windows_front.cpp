// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a task bar sees and does on Windows, for the test scripts: `windows_front front` prints
// the program of the window in front, whether it is minimised and whether it stays on top;
// `windows_front minimise` minimises the window in front from outside, as a task bar does;
// `windows_front keys SECONDS` watches the keyboard for SECONDS as the desktop's switcher does and
// prints the virtual key of every key pressed that reaches it: a watcher started after it, as
// the program's hook is, is asked first and can keep a key back.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

LRESULT CALLBACK printKey(int code, WPARAM message, LPARAM data)
{
    if (code == HC_ACTION && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
        std::printf("%02lx\n", reinterpret_cast<const KBDLLHOOKSTRUCT *>(data)->vkCode);
        std::fflush(stdout);
    }
    return CallNextHookEx(nullptr, code, message, data);
}

int watchKeys(int seconds)
{
    const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, printKey, GetModuleHandleW(nullptr), 0);
    if (!hook)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    SetTimer(nullptr, 0, UINT(seconds) * 1000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER)
        DispatchMessageW(&message);
    UnhookWindowsHookEx(hook);
    return 0;
}

int printFront()
{
    const HWND front = GetForegroundWindow();
    DWORD process = 0;
    GetWindowThreadProcessId(front, &process);
    wchar_t path[MAX_PATH] = L"-";
    if (const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process)) {
        DWORD size = MAX_PATH;
        QueryFullProcessImageNameW(handle, 0, path, &size);
        CloseHandle(handle);
    }
    const wchar_t *name = std::wcsrchr(path, L'\\');
    const bool topmost = GetWindowLongPtrW(front, GWL_EXSTYLE) & WS_EX_TOPMOST;
    std::printf("%ls %d %d\n", name ? name + 1 : path, IsIconic(front) ? 1 : 0, topmost ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "front") == 0)
        return printFront();
    if (argc == 2 && std::strcmp(argv[1], "minimise") == 0) {
        const HWND front = GetForegroundWindow();
        return front && ShowWindow(front, SW_MINIMIZE) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "keys") == 0)
        return watchKeys(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: windows_front front|minimise|keys SECONDS\n");
    return 2;
}
