// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include "frontlook.h"
#include "windowhandle_windows.h"

#include <QApplication>
#include <QEvent>

void chooseWindowSystem(int, char **) { }

void restoreWindowSystemChoice() { }

// Windows puts the outer frame where Qt's move() says from the first show on.
void placeFrameAtPos(QWidget *) { }

// A program cannot pin its window to every virtual desktop on Windows; the task view is kept
// back with the other keys below.
void showOnAllDesktops(QWidget *) { }

// Qt shows the window itself modal on Windows.
void keepModalWindowsModal() { }

void offerNoTitleBarButtons(QWidget *window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return;
    // Without the system menu the title bar has no buttons; the frame still moves and resizes.
    const HWND handle = windowHandle(window);
    if (!handle)
        return;
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_STYLE);
    SetWindowLongPtrW(handle, GWL_STYLE, style & ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

namespace {

bool ourWindowInFront()
{
    DWORD process = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &process);
    return process == GetCurrentProcessId();
}

// What a desktop keeps for itself, the way kiosk programs hold the keyboard: the keys that switch
// to another program (Alt+Tab, Alt+Esc, Ctrl+Esc, the Windows keys) and Alt+F4. Ctrl+Alt+Del
// never reaches a program. Only while one of the program's windows is in front: a parent who
// got to another program keeps every key there.
LRESULT CALLBACK keepDesktopKeys(int code, WPARAM message, LPARAM data)
{
    if (code == HC_ACTION && ourWindowInFront()) {
        const auto *key = reinterpret_cast<const KBDLLHOOKSTRUCT *>(data);
        // Wine leaves LLKHF_ALTDOWN unset; the key's state says the same on Windows.
        const bool alt = (key->flags & LLKHF_ALTDOWN) || (GetAsyncKeyState(VK_MENU) & 0x8000);
        const bool control = GetAsyncKeyState(VK_CONTROL) & 0x8000;
        switch (key->vkCode) {
        case VK_LWIN:
        case VK_RWIN:
            return 1;
        case VK_TAB:
        case VK_F4:
            if (alt)
                return 1;
            break;
        case VK_ESCAPE:
            if (alt || control)
                return 1;
            break;
        default:
            break;
        }
    }
    return CallNextHookEx(nullptr, code, message, data);
}

// Undoes what the desktop does to a child's full-screen window: a minimise, or another program
// made active. The window stays above every window that is not itself kept on top.
class FrontKeeper : public QObject
{
public:
    explicit FrontKeeper(QWidget *window)
        : QObject(window)
        , m_window(window)
        , m_hook(SetWindowsHookExW(WH_KEYBOARD_LL, keepDesktopKeys, GetModuleHandleW(nullptr), 0))
        , m_look([this] { return look(); })
    {
        connect(qApp, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state != Qt::ApplicationActive)
                        m_look.soon();
                });
        window->installEventFilter(this);
    }
    ~FrontKeeper() override
    {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show)
            m_look.soon();
        return false;
    }

private:
    bool look()
    {
        const HWND board = m_window->isVisible() ? windowHandle(m_window) : nullptr;
        if (!board)
            return false;
        SetWindowPos(board, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        bool minimised = false;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->isMinimized()) {
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
                minimised = true;
            }
        }
        if (!minimised && ourWindowInFront())
            return false;
        if (!(m_window->windowState() & Qt::WindowFullScreen))
            m_window->setWindowState(Qt::WindowFullScreen);
        // Windows lets a program take the front only from the one in front: the input of the
        // two is joined for the moment of the request.
        const DWORD front = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
        const DWORD ours = GetCurrentThreadId();
        const bool joined = front != ours && AttachThreadInput(front, ours, TRUE);
        QWidget *modal = QApplication::activeModalWidget();
        const HWND target
                = modal && modal != m_window && modal->isVisible() ? windowHandle(modal) : board;
        BringWindowToTop(target);
        SetForegroundWindow(target);
        if (joined)
            AttachThreadInput(front, ours, FALSE);
        return true;
    }

    QWidget *m_window;
    HHOOK m_hook;
    FrontLook m_look;
};

} // namespace

void holdInFront(QWidget *window)
{
    new FrontKeeper(window);
}
