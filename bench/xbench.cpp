// SPDX-FileCopyrightText: 2026 TirnelaPlus developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measures a program from the outside, through the X server it runs on.
//   xbench startup RUNS -- PROGRAM...   exec to the first map of a top-level window
//   xbench press CYCLES X Y -- PROGRAM...
//       presses at (X, Y) of the program's window with XTest; each cycle is a press that
//       presents and, 2.05 s later, one that dismisses. For every press: the time to the
//       window's next damage (its new frame); with PULSE_SERVER set, also the time from a
//       presenting press to the first sample above -40 dBFS on the default sink's monitor.
//   xbench find CYCLES SEED -- PROGRAM...
//       the same for "Znajdź literę" started with TIRNELA_ZNAJDZ_SEED=SEED: each cycle presses
//       the tile whose letter the program asked, then the big letter. With XBENCH_SCREEN=WxH the
//       program is the child's mode, full screen on a screen of that size.
//   xbench scan CYCLES -- PROGRAM...
//       a program scanning with two switches: each cycle presses and releases Space with XTest,
//       which lights the next group; the time from the press to the window's next damage.
// Prints one figure in milliseconds per line, prefixed by its name.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "listener.h"
#include "logic/finding.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using bench::Clock;
using bench::Listener;
using bench::msSince;

pid_t spawn(char **argv)
{
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
        std::perror("posix_spawnp");
        std::exit(2);
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

xcb_screen_t *screenOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

// Spawns the program and waits, on the X events, for its first top-level window to be mapped.
xcb_window_t spawnAndWaitForMap(xcb_connection_t *c, char **argv, pid_t *pid, double *ms)
{
    xcb_screen_t *screen = screenOf(c);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    const auto t0 = Clock::now();
    *pid = spawn(argv);
    // Only a window created after the start counts: the server may still report on the windows
    // of a program that has just ended.
    std::vector<xcb_window_t> created;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const uint8_t type = event->response_type & 0x7f;
        xcb_window_t mapped = 0;
        if (type == XCB_CREATE_NOTIFY)
            created.push_back(reinterpret_cast<xcb_create_notify_event_t *>(event)->window);
        else if (type == XCB_MAP_NOTIFY)
            mapped = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
        std::free(event);
        if (mapped && std::find(created.begin(), created.end(), mapped) != created.end()) {
            *ms = msSince(t0, Clock::now());
            const uint32_t none = 0;
            xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &none);
            xcb_flush(c);
            return mapped;
        }
    }
    std::fprintf(stderr, "xbench: lost the X connection\n");
    return 0;
}

int startup(int runs, char **argv)
{
    // One connection for all the runs: the server resets when its last client leaves.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    for (int i = 0; i < runs; ++i) {
        pid_t pid;
        double ms = 0;
        spawnAndWaitForMap(c, argv, &pid, &ms);
        std::printf("startup %.3f\n", ms);
        std::fflush(stdout);
        stop(pid);
    }
    xcb_disconnect(c);
    return 0;
}

void fake(xcb_connection_t *c, uint8_t type, uint8_t detail, xcb_window_t root, int x, int y)
{
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, int16_t(x), int16_t(y), 0);
}

// Waits for the window's next damage; the time of its arrival, or nothing after a second.
bool waitForDamage(xcb_connection_t *c, uint8_t damageEvent, Clock::time_point *at)
{
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < deadline) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        const bool damage = (event->response_type & 0x7f) == damageEvent;
        std::free(event);
        if (damage) {
            *at = Clock::now();
            return true;
        }
    }
    return false;
}

void drain(xcb_connection_t *c)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(c))
        std::free(event);
}

// Where a cycle presses, in the window's coordinates, and how long it waits before.
struct Cycle
{
    int x;
    int y;
    int settleMs;
};

// Each cycle presents (a press, its frame and its sound) and, unless `alone`, dismisses after the
// lock with a second press in the same place.
int press(int cycles, const std::function<Cycle(int)> &cycle, char **argv, bool alone = false)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    pid_t pid;
    double ms = 0;
    const xcb_window_t window = spawnAndWaitForMap(c, argv, &pid, &ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    const xcb_query_extension_reply_t *damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    xcb_discard_reply(c, xcb_damage_query_version(c, 1, 1).sequence);
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    const uint8_t damageEvent = damageExt->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_window_t root = screenOf(c)->root;
    // Where the window lies, asked once: a program may replace the window it mapped first.
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    if (!origin) {
        std::fprintf(stderr, "xbench: the window went away\n");
        stop(pid);
        return 1;
    }
    const int originX = origin->dst_x;
    const int originY = origin->dst_y;
    std::free(origin);

    Listener listener;
    const bool listening = std::getenv("PULSE_SERVER") && listener.start();
    const char *lock = std::getenv("XBENCH_LOCK_MS");
    const int lockMs = lock ? std::atoi(lock) : 2050;
    const int steps = alone ? 1 : 2;
    Cycle next {};
    for (int i = 0; i < steps * cycles; ++i) {
        const bool presenting = i % steps == 0;
        // Asked once a cycle: a cycle may draw from the program's order.
        if (presenting)
            next = cycle(i / steps);
        std::this_thread::sleep_for(std::chrono::milliseconds(presenting ? next.settleMs : lockMs));
        if (presenting) {
            fake(c, XCB_MOTION_NOTIFY, 0, root, originX + next.x, originY + next.y);
            xcb_flush(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
        xcb_discard_reply(c, xcb_get_input_focus(c).sequence);
        xcb_flush(c);
        drain(c);
        const auto t0 = Clock::now();
        if (listening && presenting)
            listener.armAfter(t0);
        fake(c, XCB_BUTTON_PRESS, 1, XCB_NONE, 0, 0);
        fake(c, XCB_BUTTON_RELEASE, 1, XCB_NONE, 0, 0);
        xcb_flush(c);
        Clock::time_point t1;
        if (waitForDamage(c, damageEvent, &t1))
            std::printf("frame %.3f\n", msSince(t0, t1));
        if (listening && presenting) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            const double heard = listener.heardMs();
            if (heard >= 0)
                std::printf("sound %.3f\n", heard);
        }
        std::fflush(stdout);
    }
    listener.stop();
    stop(pid);
    xcb_disconnect(c);
    return 0;
}

// "Znajdź literę" with the program's order for the seed: each cycle presses the tile asked,
// after the pause in which the letter is asked (and, after nine, celebrated).
Cycle findCycle(LetterOrder &order, QList<int> &set, int n)
{
    if (n % LetterOrder::kRounds == 0)
        set = order.nextSet();
    const int letter = set[n % LetterOrder::kRounds];
    // The first letter is asked once the sound device is open; it must be over before the press.
    const int settle = n > 0 && n % LetterOrder::kRounds == 0 ? 3000 : 1600;
    const int column = letter % 3;
    const int row = letter / 3;
    if (const char *screen = std::getenv("XBENCH_SCREEN")) {
        // The child's mode scales the board's 600 x 594 tiles and the 64-pixel strip below them
        // to the screen, centred.
        int width = 0;
        int height = 0;
        std::sscanf(screen, "%dx%d", &width, &height);
        const double s = std::min(width / 600.0, height / (594.0 + 64.0));
        const double left = (width - 600 * s) / 2;
        const double top = (height - (594 + 64) * s) / 2;
        return {int(left + (100 + 200 * column) * s), int(top + (99 + 198 * row) * s), settle};
    }
    // The tiles' centres, below the menu bar.
    return {100 + 200 * column, 120 + 198 * row, settle};
}

// "Sylaby": the keys M and P in turn (P is chosen at the start), each press putting nine new
// syllables on the tiles.
Cycle keyCycle(int n)
{
    return {n % 2 == 0 ? 696 : 632, 53, 150};
}

// The key the server's keyboard map gives this keysym, or 0.
xcb_keycode_t keycodeOf(xcb_connection_t *c, xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
    const int perKey = map->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int i = 0; i < count * perKey && !found; ++i) {
        if (syms[i] == keysym)
            found = xcb_keycode_t(setup->min_keycode + i / perKey);
    }
    std::free(map);
    return found;
}

// Space is the switch that moves on: each press repaints the frame around the next group.
int scan(int cycles, char **argv)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    const xcb_keycode_t space = keycodeOf(c, 0x20);
    if (!space) {
        std::fprintf(stderr, "xbench: the keyboard map has no Space\n");
        xcb_disconnect(c);
        return 1;
    }
    pid_t pid;
    double ms = 0;
    const xcb_window_t window = spawnAndWaitForMap(c, argv, &pid, &ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    const xcb_query_extension_reply_t *damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    xcb_discard_reply(c, xcb_damage_query_version(c, 1, 1).sequence);
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    const uint8_t damageEvent = damageExt->first_event + XCB_DAMAGE_NOTIFY;
    // No window manager gives the focus: the window takes the keys as Qt would have it.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(c);
    int missed = 0;
    for (int i = 0; i < cycles; ++i) {
        // Past the 0.3 s in which the plan's filter takes a second press for a tremor's.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
        xcb_discard_reply(c, xcb_get_input_focus(c).sequence);
        xcb_flush(c);
        drain(c);
        const auto t0 = Clock::now();
        fake(c, XCB_KEY_PRESS, space, XCB_NONE, 0, 0);
        xcb_flush(c);
        Clock::time_point t1;
        if (waitForDamage(c, damageEvent, &t1))
            std::printf("frame %.3f\n", msSince(t0, t1));
        else if (++missed, std::getenv("XBENCH_DEBUG"))
            std::fprintf(stderr, "xbench: press %d brought no frame\n", i);
        fake(c, XCB_KEY_RELEASE, space, XCB_NONE, 0, 0);
        xcb_flush(c);
        std::fflush(stdout);
    }
    stop(pid);
    xcb_disconnect(c);
    // A press that lit nothing new is the program's fault or the bench's: either way, said.
    if (missed > 0)
        std::fprintf(stderr, "xbench: %d of %d presses brought no frame\n", missed, cycles);
    return missed > 0 ? 1 : 0;
}

int usage()
{
    std::fprintf(stderr, "usage: xbench startup RUNS -- PROGRAM... | "
                         "xbench press CYCLES X Y -- PROGRAM... | "
                         "xbench find CYCLES SEED -- PROGRAM... | "
                         "xbench keys CYCLES -- PROGRAM... | "
                         "xbench scan CYCLES -- PROGRAM...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return usage();
    const std::string mode = argv[1];
    if (mode == "startup" && std::string(argv[3]) == "--" && argc > 4)
        return startup(std::atoi(argv[2]), argv + 4);
    if (mode == "press" && argc > 6 && std::string(argv[5]) == "--") {
        const Cycle fixed {std::atoi(argv[3]), std::atoi(argv[4]), 150};
        return press(
                std::atoi(argv[2]), [fixed](int) { return fixed; }, argv + 6);
    }
    if (mode == "find" && argc > 5 && std::string(argv[4]) == "--") {
        LetterOrder order(quint32(std::atoll(argv[3])));
        QList<int> set;
        return press(
                std::atoi(argv[2]), [&](int n) { return findCycle(order, set, n); }, argv + 5);
    }
    if (mode == "keys" && argc > 4 && std::string(argv[3]) == "--")
        return press(std::atoi(argv[2]), keyCycle, argv + 4, true);
    if (mode == "scan" && argc > 4 && std::string(argv[3]) == "--")
        return scan(std::atoi(argv[2]), argv + 4);
    return usage();
}
