# SPDX-FileCopyrightText: 2026 TirnelaPlus developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The tests that need a Unix desktop: its sound servers, X11, Wayland, user namespaces.

# The sounds against a real sound server of the test's own that dies, hangs and comes back:
# PulseAudio, and PipeWire with SDL's PulseAudio driver (SDL's own choice there) and its PipeWire
# one.
tirnela_test(tst_serwer_dzwieku)
target_compile_definitions(tst_serwer_dzwieku PRIVATE TIRNELA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                           $<$<BOOL:${TIRNELA_SANITIZE}>:TIRNELA_SANITIZED>)
set(sound_server_runs tst_serwer_dzwieku)
foreach(run IN ITEMS "pipewire|pipewire" "pipewire_sdl|pipewire-native")
    string(REPLACE "|" ";" run "${run}")
    list(GET run 0 suffix)
    list(GET run 1 stack)
    add_test(NAME tst_serwer_dzwieku_${suffix} COMMAND tst_serwer_dzwieku)
    set_tests_properties(tst_serwer_dzwieku_${suffix} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TIRNELA_TEST_SOUND_STACK=${stack}" TIMEOUT 120)
    list(APPEND sound_server_runs tst_serwer_dzwieku_${suffix})
endforeach()

# The board's test starts the real program too, for the command lines it refuses.
target_compile_definitions(tst_plansza PRIVATE TIRNELA_EXECUTABLE="$<TARGET_FILE:tirnela>")
target_sources(tst_plansza PRIVATE launcher.h)
add_dependencies(tst_plansza tirnela)

# The children's record in a real SQLite file, with writers of its own that are killed, share the
# file, or find their folder read-only or full.
qt_add_executable(tst_wyniki tst_wyniki.cpp)
target_link_libraries(tst_wyniki PRIVATE tirnela_logic Qt6::Test)
target_compile_definitions(tst_wyniki PRIVATE TIRNELA_EXECUTABLE="$<TARGET_FILE:tirnela>")
add_dependencies(tst_wyniki tirnela)
add_test(NAME tst_wyniki COMMAND tst_wyniki)
set_tests_properties(tst_wyniki PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)

# A parent's own recordings, from a private PulseAudio server's test tone, silence, or none.
tirnela_test(tst_nagraj)
# Each runs its sound servers in a folder of its own and waits for a resumed one to answer, so
# the two run beside everything else, also on a machine kept busy. Not so when built with
# sanitizers: their click's time on the GUI thread, four times the plain build's, then ran over
# its budget beside a dozen other sanitized tests (seen), and they run alone.
if(TIRNELA_SANITIZE)
    set_tests_properties(${sound_server_runs} tst_nagraj PROPERTIES RUN_SERIAL TRUE)
endif()

# What only a real X server shows, under a private Xvfb.
find_program(XVFB Xvfb REQUIRED)
pkg_check_modules(XCB_XFIXES REQUIRED IMPORTED_TARGET xcb-xfixes)
qt_add_executable(tst_x11 tst_x11.cpp fixture.h launcher.h xclient.h)
target_link_libraries(tst_x11 PRIVATE tirnela_lib Qt6::Test PkgConfig::XCB_XFIXES)
target_compile_definitions(tst_x11 PRIVATE TIRNELA_EXECUTABLE="$<TARGET_FILE:tirnela>"
                           TIRNELA_DESKTOP_ENTRY="${PROJECT_BINARY_DIR}/${TIRNELA_APP_ID}.desktop")
add_dependencies(tst_x11 tirnela)
# No session bus runs here, and without an address libdbus would start one with fork() from the
# threaded program; in a sanitizer build that child can hang on the allocator's lock (seen). A
# desktop has its bus, so the programs get an address that refuses at once.
set(no_session_bus "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tirnela-test-bus")
# Runs a test program under a private Xvfb of the given screen size, in the environment given
# (its variables as a list), with the program's own arguments after them.
function(tirnela_x11_test name program timeout size environment)
    add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with_xvfb.sh ${size}
             $<TARGET_FILE:${program}> ${ARGN})
    # QtTest ends a test function after five minutes of its own; a storm under a sanitizer may
    # need more, and the run's timeout is the limit.
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;SDL_AUDIODRIVER=dummy;${no_session_bus};QTEST_FUNCTION_TIMEOUT=${timeout}000;${environment}"
        TIMEOUT ${timeout})
endfunction()
# Runs a test program whole, once for each "name|screen size|environment" given (the
# environment's variables separated by commas).
function(tirnela_x11_runs program timeout)
    foreach(run IN LISTS ARGN)
        string(REPLACE "|" ";" run "${run}")
        list(GET run 0 name)
        list(GET run 1 size)
        list(GET run 2 extra)
        string(REPLACE "," ";" extra "${extra}")
        tirnela_x11_test(${name} ${program} ${timeout} ${size} "${extra}")
    endforeach()
endfunction()

# tst_x11's functions shared out by what they depend on. All of them run bare; those where the
# window manager takes part (frames, placing, stacking, its key and button bindings) also under
# real window managers, openbox, GNOME's and KDE's, which the test program starts on its display
# and ends; those that map between window and screen pixels also on a screen scaled by two, as a
# high-density display has it. The storm's rows are entries of their own, so that each runs
# beside everything else rather than after the others.
set(x11_manager_functions boardCentredInOneSize dialogsAtTheirOffsetsAboveTheBoard
    settingsDialogNeverMinimisedAlone tileCentresPresentTheirLetters
    spaceSwitchesAfterModifierAlone childModeStaysInFront)
set(x11_scale_functions boardCentredInOneSize dialogsAtTheirOffsetsAboveTheBoard
    pointerReallyVanishesDuringLock fingerPresentsAndDismisses tileCentresPresentTheirLetters
    roundsKeptHoweverStarted)
set(x11_bare_functions ${x11_manager_functions} ${x11_scale_functions}
    titleBarReallyEmptyAfterTimer closingEndsTheProgram signalEndsTheProgram
    recordingWindowOpensWithoutTheBoard windowLeadsToItsDesktopEntry commandLine)
list(REMOVE_DUPLICATES x11_bare_functions)
set(x11_storm childModeHoldsUnderStorm)
set(x11_storm_rows "board|the board" "znajdz|Znajdź literę" "sylaby|Znajdź sylabę"
    "imiona|three children, Znajdź literę")
set(x11_storm_tags)
foreach(row IN LISTS x11_storm_rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 1 tag)
    list(APPEND x11_storm_tags "${tag}")
endforeach()
foreach(run IN ITEMS "||x11_bare_functions" "_openbox|openbox|x11_manager_functions"
                     "_mutter|mutter|x11_manager_functions" "_kwin|kwin_x11|x11_manager_functions")
    string(REPLACE "|" ";" run "${run}")
    list(GET run 0 suffix)
    list(GET run 1 manager)
    list(GET run 2 functions)
    set(environment)
    if(manager)
        set(environment TIRNELA_TEST_WM=${manager})
    endif()
    tirnela_x11_test(tst_x11${suffix} tst_x11 300 1024x768 "${environment}" ${${functions}})
    foreach(row IN LISTS x11_storm_rows)
        string(REPLACE "|" ";" row "${row}")
        list(GET row 0 short)
        list(GET row 1 tag)
        tirnela_x11_test(tst_x11${suffix}_storm_${short} tst_x11 600 1024x768 "${environment}"
                         "${x11_storm}:${tag}")
    endforeach()
endforeach()
tirnela_x11_test(tst_x11_scaled tst_x11 300 2048x1536 QT_SCALE_FACTOR=2 ${x11_scale_functions})
# A function or storm row left out of the lists above would run nowhere.
add_test(NAME tst_x11_shared_out
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shared_out.sh $<TARGET_FILE:tst_x11> ${x11_storm}
                 ${x11_storm_tags} -- ${x11_bare_functions})
set_tests_properties(tst_x11_shared_out PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                     TIMEOUT 60)

# The child's mode, full screen on three screen sizes (the laptop's at a desktop's own font
# density, unscaled), and under a window manager.
qt_add_executable(tst_dziecko tst_dziecko.cpp fixture.h storm.h xclient.h)
target_link_libraries(tst_dziecko PRIVATE tirnela_lib Qt6::Test PkgConfig::XCB_XFIXES)
tirnela_x11_runs(tst_dziecko 120 "tst_dziecko_plain|1024x768|" "tst_dziecko_wide|1920x1080|"
                 "tst_dziecko_laptop|1366x768|QT_ENABLE_HIGHDPI_SCALING=0,QT_FONT_DPI=120"
                 "tst_dziecko_openbox|1024x768|TIRNELA_TEST_WM=openbox")

# Dwell, with the real pointer moved through the X server.
qt_add_executable(tst_dwell tst_dwell.cpp fixture.h xclient.h)
target_link_libraries(tst_dwell PRIVATE tirnela_lib Qt6::Test PkgConfig::XCB_XFIXES)
tirnela_x11_runs(tst_dwell 60 "tst_dwell|1024x768|")

# Through AT-SPI, as screen readers and switch-access tools see the real program.
find_package(Qt6 REQUIRED COMPONENTS DBus)
qt_add_executable(tst_atspi tst_atspi.cpp launcher.h sessionbus.h xclient.h)
# The words the program puts on its tiles, from its own list.
target_link_libraries(tst_atspi PRIVATE tirnela_logic Qt6::DBus Qt6::Test PkgConfig::XCB
                      PkgConfig::XCB_XFIXES)
# Only the X11 requests the program makes too, from its sources.
target_include_directories(tst_atspi PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(tst_atspi PRIVATE TIRNELA_EXECUTABLE="$<TARGET_FILE:tirnela>")
add_dependencies(tst_atspi tirnela)
tirnela_x11_runs(tst_atspi 120 "tst_atspi|1024x768|")

# On Wayland, under a private headless weston that also offers XWayland.
find_program(WESTON weston REQUIRED)
qt_add_executable(tst_wayland tst_wayland.cpp fixture.h launcher.h)
target_link_libraries(tst_wayland PRIVATE tirnela_lib Qt6::Test)
target_compile_definitions(tst_wayland PRIVATE TIRNELA_EXECUTABLE="$<TARGET_FILE:tirnela>"
                           TIRNELA_DESKTOP_ENTRY="${PROJECT_BINARY_DIR}/${TIRNELA_APP_ID}.desktop")
add_dependencies(tst_wayland tirnela)
add_test(NAME tst_wayland
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with_weston.sh --xwayland $<TARGET_FILE:tst_wayland>)
set_tests_properties(tst_wayland PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=wayland;SDL_AUDIODRIVER=dummy;${no_session_bus}" TIMEOUT 180)

# As a native Wayland client of GNOME Shell and of KWin, each headless, through the desktop's own
# services and input: one program, one run for each desktop.
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
find_file(FAKE_INPUT_XML fake-input.xml PATHS /usr/share/plasma-wayland-protocols REQUIRED)
set(fake_input ${CMAKE_CURRENT_BINARY_DIR}/fake-input)
add_custom_command(OUTPUT ${fake_input}-client-protocol.h ${fake_input}-protocol.c
    COMMAND ${WAYLAND_SCANNER} client-header ${FAKE_INPUT_XML} ${fake_input}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${FAKE_INPUT_XML} ${fake_input}-protocol.c
    DEPENDS ${FAKE_INPUT_XML})
enable_language(C)
qt_add_executable(tst_wayland_desktop tst_wayland_desktop.cpp compositor.h compositor.cpp
                  ${fake_input}-client-protocol.h ${fake_input}-protocol.c fixture.h launcher.h)
target_include_directories(tst_wayland_desktop PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(tst_wayland_desktop PRIVATE tirnela_lib Qt6::DBus Qt6::Test
                      PkgConfig::WAYLAND_CLIENT)
target_compile_definitions(tst_wayland_desktop PRIVATE
                           TIRNELA_EXECUTABLE="$<TARGET_FILE:tirnela>"
                           TIRNELA_APP_ID="${TIRNELA_APP_ID}")
add_dependencies(tst_wayland_desktop tirnela)
foreach(run IN ITEMS "gnome_shell|gnome-shell|with_gnome_shell.sh" "kwin|kwin|with_kwin.sh")
    string(REPLACE "|" ";" run "${run}")
    list(GET run 0 suffix)
    list(GET run 1 compositor)
    list(GET run 2 wrapper)
    add_test(NAME tst_wayland_${suffix}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${wrapper}
                     ${PROJECT_BINARY_DIR}/${TIRNELA_APP_ID}.desktop $<TARGET_FILE:tirnela>
                     $<TARGET_FILE:tst_wayland_desktop>)
    set_tests_properties(tst_wayland_${suffix} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=wayland;SDL_AUDIODRIVER=dummy;TIRNELA_TEST_COMPOSITOR=${compositor}"
        TIMEOUT 240)
endforeach()

# The installed program, started from elsewhere, finds its sounds.
add_test(NAME installed_program
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/with_xvfb.sh 1024x768
                 bash ${CMAKE_CURRENT_SOURCE_DIR}/installed_test.sh ${PROJECT_BINARY_DIR})
set_tests_properties(installed_program PROPERTIES ENVIRONMENT "${no_session_bus}" TIMEOUT 120)

# The switches' scan: its timer, filters and sound offscreen, the real keyboard under Xvfb.
qt_add_executable(tst_skanowanie tst_skanowanie.cpp fixture.h diskaudio.h launcher.h xclient.h)
target_link_libraries(tst_skanowanie PRIVATE tirnela_lib Qt6::Test PkgConfig::XCB_XFIXES)
target_compile_definitions(tst_skanowanie PRIVATE TIRNELA_EXECUTABLE="$<TARGET_FILE:tirnela>"
                           TIRNELA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(tst_skanowanie tirnela)
add_test(NAME tst_skanowanie COMMAND tst_skanowanie oneSwitchScansRowsThenTilesAndRests
         twoSwitchesStepAndChoose bigLetterGoesBackOnlyAfterItsLock tilesOutOfPlayAreSkipped
         stripKeysAreTheLastGroup holdFilter ignoreFilter otherButtonsPressNoTileAndTheMenuOpens
         parentsControlsKeepTheirPresses
         findingScanSaysNothingButTheQuestion childsPlanOrCommandLineChooses commandLine)
set_tests_properties(tst_skanowanie PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy" TIMEOUT 120)
tirnela_x11_test(tst_skanowanie_x11 tst_skanowanie 120 1024x768 "" keysReachEachTile
                 spaceAndEnterOpenNoMenu)

# A preschool's group against a PostgreSQL cluster of the test's own, joined by the real program
# as the teacher and as the computers, each with folders of its own, and the parent's page
# saying what waits to be sent.
qt_add_executable(tst_przedszkole tst_przedszkole.cpp postgres.h)
target_link_libraries(tst_przedszkole PRIVATE tirnela_lib Qt6::Test Qt6::Sql)
target_compile_definitions(tst_przedszkole PRIVATE TIRNELA_EXECUTABLE="$<TARGET_FILE:tirnela>")
add_dependencies(tst_przedszkole tirnela)
add_test(NAME tst_przedszkole COMMAND tst_przedszkole)
set_tests_properties(tst_przedszkole PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 180)

# The group's children and plans shared by two computers, a child removed everywhere, the
# teacher's grid, against a cluster of the test's own.
qt_add_executable(tst_grupa tst_grupa.cpp postgres.h fixture.h)
target_link_libraries(tst_grupa PRIVATE tirnela_lib Qt6::Test Qt6::Sql)
add_test(NAME tst_grupa COMMAND tst_grupa)
set_tests_properties(tst_grupa PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy"
                     TIMEOUT 180)
