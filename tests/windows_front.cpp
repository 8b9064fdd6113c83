// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What a task bar sees and does on Windows, for the test scripts: `windows_front front` prints
// the program of the window in front, whether it is minimised and whether it stays on top;
// `windows_front minimise` minimises the window in front from outside, as a task bar does.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

int main(int argc, char *argv[])
{
    const HWND front = GetForegroundWindow();
    if (argc == 2 && std::strcmp(argv[1], "minimise") == 0)
        return front && ShowWindow(front, SW_MINIMIZE) ? 0 : 1;
    if (argc != 2 || std::strcmp(argv[1], "front") != 0) {
        std::fprintf(stderr, "usage: windows_front front|minimise\n");
        return 2;
    }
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
