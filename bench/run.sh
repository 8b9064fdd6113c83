#!/usr/bin/env bash
# The benchmark: runs the real program under a private Xvfb and a private PulseAudio server with
# a null sink, and prints each figure's minimum, median and p99 beside its floor.
# BENCH_RUNS (start-ups, default 30) and BENCH_PRESSES (default 200) set the counts;
# BENCH_ONLY=scan or words runs the switch scanning's or "Wyrazy"'s figures alone.
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
runs=${BENCH_RUNS:-30}
presses=${BENCH_PRESSES:-200}
xbench=$build/bench/xbench
tmp=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap cleanup EXIT

# A server that did not start ends the bench at once, with one line that names it and says why,
# from its log; the figures after it would measure nothing.
server_failed() { # name log how
    local why
    why=$(sed -e 's/^(EE) //' -e 's/^E: //' "$2" 2>/dev/null \
        | grep -iE 'error|fail|cannot|can.t|unable|refused|denied|already|no such|not found' \
        | grep -v ':$' | head -1 || true)
    [ -n "$why" ] || why=$(grep . "$2" 2>/dev/null | tail -1 || true)
    echo "bench: $1 did not start ($3): ${why:-its log is empty}" >&2
    exit 1
}
# Waits up to 5 s for the check to pass while the server's process lives.
await() { # name pid log check...
    local name=$1 pid=$2 log=$3
    shift 3
    for _ in $(seq 50); do
        "$@" >/dev/null 2>&1 && return 0
        kill -0 "$pid" 2>/dev/null || server_failed "$name" "$log" "it ended"
        sleep 0.1
    done
    server_failed "$name" "$log" "no answer in 5 s"
}

# An Xvfb on a free display, which it names once it takes clients; the variable gets the display.
start_xvfb() { # variable size
    local log=$tmp/xvfb-$1.log
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp -noreset 3>"$tmp/$1.display" 2>"$log" &
    pids+=($!)
    await "Xvfb ($2)" $! "$log" grep -q '^[0-9]' "$tmp/$1.display"
    printf -v "$1" ':%s' "$(head -1 "$tmp/$1.display")"
}
start_xvfb display 1024x768x24
export DISPLAY=$display

# The sound server: PulseAudio, or PipeWire with WirePlumber and its PulseAudio server on a
# session bus of its own, as GNOME runs it; either with a null sink as the default.
export PULSE_SERVER=unix:$tmp/pulse.sock PULSE_RUNTIME_PATH=$tmp/pulse
sound_pids=()
# How far ahead of its clock the default sink has mixed, in ms.
sink_ahead() {
    local ms
    ms=$(pactl list sinks 2>/dev/null | awk '/^[[:space:]]*Latency:/ {print int($2 / 1000); exit}') || true
    echo "${ms:-unknown}"
}
sink_awake() { [[ $(sink_ahead) =~ ^[0-9]+$ ]] && [ "$(sink_ahead)" -lt 50 ]; }
start_pulseaudio() {
    local log=$tmp/pulse.log
    : >"$log"
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
        -L "module-null-sink sink_name=null rate=48000" \
        -L "module-native-protocol-unix socket=$tmp/pulse.sock auth-anonymous=1" \
        2>>"$log" &
    local server=$!
    sound_pids+=($server)
    pids+=($server)
    await PulseAudio $server "$log" pactl info
    await PulseAudio $server "$log" pactl set-default-sink null
    # PulseAudio's null sink mixes two seconds ahead while no stream plays into it, and a new
    # stream is heard only after those: a program's first sound missed its second. A silent
    # stream keeps it a few ms ahead, as a sound card's sink is.
    pacat --playback --raw --latency-msec=10 /dev/zero 2>>"$log" &
    sound_pids+=($!)
    pids+=($!)
    for _ in $(seq 30); do sink_awake && break; sleep 0.1; done
    sink_awake || server_failed "PulseAudio's null sink" "$log" \
        "still $(sink_ahead) ms ahead after 3 s"
}
stop_sound_server() {
    for p in "${sound_pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    for p in "${sound_pids[@]}"; do wait "$p" 2>/dev/null || true; done
    sound_pids=()
    rm -f "$tmp/pulse.sock"
}
start_pipewire() {
    local pw=$tmp/pw
    mkdir -p "$pw"
    local with=(env XDG_RUNTIME_DIR="$pw" XDG_CONFIG_HOME="$pw/config" XDG_STATE_HOME="$pw/state"
        DBUS_SESSION_BUS_ADDRESS="unix:path=$pw/bus" PULSE_RUNTIME_PATH="$pw/pulse")
    "${with[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$pw/bus" \
        2>"$tmp/dbus.log" &
    sound_pids+=($!)
    pids+=($!)
    await "the session bus (dbus-daemon)" $! "$tmp/dbus.log" test -S "$pw/bus"
    "${with[@]}" pipewire 2>"$tmp/pipewire.log" &
    sound_pids+=($!)
    pids+=($!)
    await PipeWire $! "$tmp/pipewire.log" "${with[@]}" pw-cli info 0
    "${with[@]}" wireplumber 2>"$tmp/wireplumber.log" &
    local wireplumber=$!
    sound_pids+=($!)
    pids+=($!)
    "${with[@]}" pipewire-pulse 2>"$tmp/pipewire-pulse.log" &
    sound_pids+=($!)
    pids+=($!)
    export PULSE_SERVER=unix:$pw/pulse/native PIPEWIRE_RUNTIME_DIR=$pw
    await pipewire-pulse $! "$tmp/pipewire-pulse.log" pactl info
    pactl load-module module-null-sink sink_name=null >/dev/null 2>>"$tmp/pipewire-pulse.log" \
        || server_failed pipewire-pulse "$tmp/pipewire-pulse.log" "no null sink"
    # The default is WirePlumber's to keep: asked until it has taken it.
    await WirePlumber $wireplumber "$tmp/wireplumber.log" pactl set-default-sink null
}
start_pulseaudio
export SDL_AUDIODRIVER=pulseaudio

# min, median and p99 of the figures named $1 in file $2
stats() {
    grep "^$1 " "$2" | awk '{print $2}' | sort -n | awk '
        { v[NR] = $1 }
        END {
            if (NR == 0) { print "no figures"; exit }
            p99 = int(NR * 0.99); if (p99 < 1) p99 = 1
            printf "min %7.2f  median %7.2f  p99 %7.2f  (%d)\n", v[1], v[int((NR + 1) / 2)], v[p99], NR
        }'
}
# The median of one figure.
median() { grep "^$1 " "$2" | awk '{print $2}' | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# CPU ticks (of the clock's 100 a second, /proc/PID/stat) and context switches, the wakeups, of
# all the process's threads so far.
ticks() { sed 's/^.*) //' /proc/"$1"/stat | awk '{print $12 + $13}'; }
wakeups() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'; }

# The child's mode of a child whose plan is in $1 (tirnela.conf's lines): the ticks and wakeups
# from 2 to 4 s after its window shows, while a scan at 0.5 s a step runs, and over 10 s from 15 s
# on, when its three passes have long ended; then ends it.
child_at_rest() { # plan
    local home=$tmp/rest
    rm -rf "$home"
    mkdir -p "$home/data" "$home/config/tirnela"
    printf '[dzieci]\nlista=1\n[dziecko_1]\nimie=Ola\n%s' "$1" >"$home/config/tirnela/tirnela.conf"
    XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config ./tirnela --dziecko &
    local pid=$!
    pids+=($pid)
    xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
    sleep 2
    local t0 w0 t1 w1
    t0=$(ticks "$pid") w0=$(wakeups "$pid")
    sleep 2
    t1=$(ticks "$pid") w1=$(wakeups "$pid")
    printf '2 to 4 s: %d ticks, %d wakeups; ' $((t1 - t0)) $((w1 - w0))
    sleep 11
    t0=$(ticks "$pid") w0=$(wakeups "$pid")
    sleep 10
    t1=$(ticks "$pid") w1=$(wakeups "$pid")
    printf '15 to 25 s: %d ticks, %d wakeups\n' $((t1 - t0)) $((w1 - w0))
    kill "$pid"
}

scanning() {
    echo "== switch scanning: Space, two switches, to the frame around the next group (ms)"
    "$xbench" scan "$presses" -- ./tirnela --skanowanie=dwa >"$tmp/scan-press"
    printf '  frame, next group   %s\n' "$(stats frame "$tmp/scan-press")"
    echo "== switch scanning at rest: one switch, 0.5 s a step, the child's mode; its CPU and wakeups"
    echo "  one switch          $(child_at_rest $'przelacznik=1\nskan_ms=500\n')"
    echo "  no switch (floor)   $(child_at_rest '')"
}

# "Wyrazy" keeps each word read to the child: in folders of the bench's own, never the user's.
words() (
    # The board and the bare window take them too, so that all three start alike.
    export XDG_DATA_HOME=$tmp/words/data XDG_CONFIG_HOME=$tmp/words/config
    echo "== Wyrazy: start-up beside the board's and a bare Qt window's, a press on \"mama\" to the next frame and the first sound (ms)"
    # The three take turns, so that the two ratios are of the same moments of the machine.
    for _ in $(seq "$runs"); do
        "$xbench" startup 1 -- ./tirnela --wyrazy >>"$tmp/words-startup"
        "$xbench" startup 1 -- ./tirnela >>"$tmp/words-board-startup"
        "$xbench" startup 1 -- ./bench/bare_qt >>"$tmp/words-startup-floor"
    done
    printf '  start-up, tirnela --wyrazy  %s\n' "$(stats startup "$tmp/words-startup")"
    printf '  start-up, tirnela           %s\n' "$(stats startup "$tmp/words-board-startup")"
    printf '  start-up, bare Qt           %s\n' "$(stats startup "$tmp/words-startup-floor")"
    floor=$(median startup "$tmp/words-startup-floor")
    echo "  --wyrazy / bare Qt, the medians: $(awk -v a="$(median startup "$tmp/words-startup")" \
        -v b="$floor" 'BEGIN {printf "%.2f", a / b}'); the board's: $(awk \
        -v a="$(median startup "$tmp/words-board-startup")" -v b="$floor" 'BEGIN {printf "%.2f", a / b}')"
    # The frame is the big word with its picture; the sound its first syllable, which the press
    # plays as the board plays a letter (the reading's timer the rest).
    "$xbench" press "$(( (presses + 1) / 2 ))" 100 130 -- ./tirnela --wyrazy >"$tmp/word-press"
    printf '  frame, word         %s\n' "$(stats frame "$tmp/word-press")"
    printf '  sound, word         %s\n' "$(stats sound "$tmp/word-press")"
)

cd "$build"
case "${BENCH_ONLY:-}" in
scan) scanning; exit 0 ;;
words) words; exit 0 ;;
esac
echo "== start-up: exec to the first map of the window (ms)"
# The two take turns, so that a busy moment of the machine falls on both alike.
for _ in $(seq "$runs"); do
    "$xbench" startup 1 -- ./tirnela >>"$tmp/startup"
    "$xbench" startup 1 -- ./bench/bare_qt >>"$tmp/startup-floor"
done
printf '  tirnela   %s\n' "$(stats startup "$tmp/startup")"
printf '  bare Qt   %s\n' "$(stats startup "$tmp/startup-floor")"

echo "== press: XTest press to the window's next frame, and to the first sound above -40 dBFS (ms)"
"$xbench" press "$presses" 100 130 -- ./tirnela >"$tmp/press"
XBENCH_LOCK_MS=50 "$xbench" press "$presses" 100 130 -- ./bench/bare_sdl Zasoby/P1.wav \
    >"$tmp/press-floor"
printf '  frame, tirnela      %s\n' "$(stats frame "$tmp/press")"
printf '  sound, tirnela      %s\n' "$(stats sound "$tmp/press")"
printf '  sound, bare SDL     %s\n' "$(stats sound "$tmp/press-floor")"

echo "== the sound layer alone: call to the first loud sample, idle and while a sound plays (ms)"
# A sound that did not start is said on stderr; the figures go on.
./bench/bench_dzwiek "$presses" >"$tmp/sound" || true
printf '  idle device         %s\n' "$(stats sound-idle "$tmp/sound")"
printf '  another sound plays %s\n' "$(stats sound-busy "$tmp/sound")"

# CPU time of all the process's threads, in nanoseconds
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s += $1} END {print s}'; }

# Starts a program, waits until its window shows and SETTLE seconds more, then prints the CPU it
# uses in 10 seconds, in ms, and its resident memory; then ends it.
idle() {
    local settle=$1
    shift
    "$@" &
    local pid=$!
    pids+=($pid)
    xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
    sleep "$settle"
    local before after
    before=$(cpu_ns "$pid")
    sleep 10
    after=$(cpu_ns "$pid")
    echo "$(( (after - before) / 1000000 )) ms, resident $(awk '/VmRSS/ {print $2, $3}' /proc/$pid/status)"
    kill "$pid"
}

echo "== the child's mode, full screen at 1920 x 1080 (ms)"
start_xvfb wide 1920x1080x24
for _ in $(seq "$runs"); do
    DISPLAY=$wide "$xbench" startup 1 -- ./tirnela --dziecko >>"$tmp/child-startup"
    DISPLAY=$wide "$xbench" startup 1 -- ./bench/bare_qt --full-screen >>"$tmp/child-startup-floor"
done
printf '  start-up, tirnela --dziecko   %s\n' "$(stats startup "$tmp/child-startup")"
printf '  start-up, bare Qt full screen %s\n' "$(stats startup "$tmp/child-startup-floor")"
# The middle tile's centre: each press presents the big letter at its full-screen size.
DISPLAY=$wide "$xbench" press "$(( (presses + 1) / 2 ))" 960 540 -- ./tirnela --dziecko \
    >"$tmp/child-press"
printf '  press to frame              %s\n' "$(stats frame "$tmp/child-press")"

echo "== the children's record: a store of 1,000,000 answers over three children, 1024 x 768"
# Their own folders: the store and the children, as a family's machine has them.
record=$tmp/record
mkdir -p "$record/data/tirnela" "$record/config/tirnela" "$record/one/tirnela"
./bench/bench_wyniki make "$record/data/tirnela/wyniki.sqlite" 1000000 | sed 's/^/  /'
printf '[dzieci]\nlista=1, 2, 3\n[dziecko_1]\nimie=Ola\n[dziecko_2]\nimie=Staś\n[dziecko_3]\nimie=Zuzia\n' \
    >"$record/config/tirnela/tirnela.conf"
# Zuzia alone, whose rounds are all today's, so that the order of her first set is the seed's.
printf '[dzieci]\nlista=3\n[dziecko_3]\nimie=Zuzia\n' >"$record/one/tirnela/tirnela.conf"
for _ in $(seq "$runs"); do
    XDG_DATA_HOME=$record/data XDG_CONFIG_HOME=$record/config \
        "$xbench" startup 1 -- ./tirnela --dziecko >>"$tmp/record-startup"
    "$xbench" startup 1 -- ./bench/bare_qt --full-screen >>"$tmp/record-startup-floor"
done
printf '  start-up, tirnela --dziecko, the name cards %s\n' "$(stats startup "$tmp/record-startup")"
printf '  start-up, bare Qt full screen              %s\n' \
    "$(stats startup "$tmp/record-startup-floor")"
since=$(date +%s%3N)
XDG_DATA_HOME=$record/data XDG_CONFIG_HOME=$record/one TIRNELA_ZNAJDZ_SEED=7 \
    XBENCH_SCREEN=1024x768 XBENCH_LOCK_MS=2300 "$xbench" find "$(( (presses + 3) / 4 ))" 7 -- ./tirnela --dziecko --znajdz >"$tmp/record-find"
printf '  Znajdź, each round kept: press to frame     %s\n' "$(stats frame "$tmp/record-find")"
echo "  rounds kept meanwhile: $(sqlite3 "$record/data/tirnela/wyniki.sqlite" \
    "SELECT count(*) FROM rounds WHERE at >= $since")"
XDG_DATA_HOME=$record/data XDG_CONFIG_HOME=$record/config \
    ./bench/bench_wyniki page "$record/data/tirnela/wyniki.sqlite" "$runs" >"$tmp/record-page"
printf "  the parent's page open, figures and plot  %s\n" "$(stats page "$tmp/record-page")"
XDG_CONFIG_HOME=$record/config \
    ./bench/bench_wyniki first "$record/data/tirnela/wyniki.sqlite" "$runs" >"$tmp/record-first"
printf '  store opened to its first round on disk   %s\n' "$(stats first "$tmp/record-first")"
printf '  store opened to its whole file checked    %s\n' "$(stats checked "$tmp/record-first")"

# --wyniki beside the sqlite3 shell's CSV of the same rows, taking turns (ms).
query="SELECT coalesce(a.at, r.at), r.child, r.activity, r.asked, a.try, a.text, a.tile = r.tile \
FROM rounds r JOIN answers a ON a.round = r.id ORDER BY r.at, r.id, a.try"
elapsed() {
    local from
    from=$(date +%s%N)
    "$@" >/dev/null
    echo "print $(( ($(date +%s%N) - from) / 1000000 ))"
}
for _ in $(seq "$(( (runs + 1) / 2 ))"); do
    elapsed env XDG_DATA_HOME="$record/data" XDG_CONFIG_HOME="$record/config" ./tirnela --wyniki \
        >>"$tmp/record-print"
    elapsed sqlite3 -csv "$record/data/tirnela/wyniki.sqlite" "$query" >>"$tmp/record-print-floor"
done
printf '  tirnela --wyniki, every answer as CSV       %s\n' "$(stats print "$tmp/record-print")"
printf '  sqlite3 -csv, the same rows                 %s\n' "$(stats print "$tmp/record-print-floor")"
echo "  --wyniki / sqlite3, the medians: $(awk -v a="$(median print "$tmp/record-print")" \
    -v b="$(median print "$tmp/record-print-floor")" 'BEGIN {printf "%.2f", a / b}')"

echo "== Znajdź literę: a press on the tile asked to the next frame and to the first sound (ms)"
# The seed gives xbench the program's order, so that each press finds the right tile.
# The big letter is dismissed 2.3 s after the press: a 2.05 s press now and then fell within a
# lock that ended late, and the rounds after it missed.
# Its rounds are kept too, in folders of its own with the one child there is until a parent
# names others, so that nothing of this machine's family is read or written.
mkdir -p "$tmp/find/data" "$tmp/find/config"
XDG_DATA_HOME=$tmp/find/data XDG_CONFIG_HOME=$tmp/find/config \
    TIRNELA_ZNAJDZ_SEED=7 XBENCH_LOCK_MS=2300 "$xbench" find "$(( (presses + 3) / 4 ))" 7 -- \
    ./tirnela --znajdz >"$tmp/find-figures"
printf '  frame               %s\n' "$(stats frame "$tmp/find-figures")"
printf '  sound               %s\n' "$(stats sound "$tmp/find-figures")"

echo "== Sylaby: a press on \"pa\", and on a consonant key, to the next frame and the first sound (ms)"
"$xbench" press "$(( (presses + 1) / 2 ))" 100 130 -- ./tirnela --sylaby >"$tmp/syllable-press"
printf '  frame, syllable     %s\n' "$(stats frame "$tmp/syllable-press")"
printf '  sound, syllable     %s\n' "$(stats sound "$tmp/syllable-press")"
"$xbench" keys "$presses" -- ./tirnela --sylaby >"$tmp/syllable-keys"
printf '  frame, key          %s\n' "$(stats frame "$tmp/syllable-keys")"

words

scanning

echo "== idle CPU in 10 s on the board, and resident memory after start"
# After 6 s the title has been cleared: the program is idle for good.
echo "  tirnela   $(idle 6 ./tirnela)"
echo "  bare Qt   $(idle 2 ./bench/bare_qt)"

echo "== resident memory over presentations (KiB, the windows driven in one process)"
./bench/bench_pamiec 2>/dev/null | sed 's/^/  /'

# Open files, threads and resident memory of a process.
holdings() {
    echo "$(ls /proc/"$1"/fd | wc -l) open files, $(awk '/^Threads/ {print $2}' /proc/"$1"/status)" \
        "threads, resident $(awk '/VmRSS/ {print $2, $3}' /proc/"$1"/status)"
}
echo "== the sound server restarted 50 times under one program, a letter presented after each"
./tirnela &
board=$!
pids+=($board)
window=$(xdotool search --sync --onlyvisible --pid "$board" | head -1)
present() {
    xdotool mousemove --window "$window" 100 130 click 1
    sleep 2.2 # the lock
    xdotool mousemove --window "$window" 100 130 click 1
}
present
echo "  after the first      $(holdings "$board")"
for i in $(seq 50); do
    stop_sound_server
    start_pulseaudio
    present
    [ "$i" -eq 1 ] && echo "  after 1 restart      $(holdings "$board")"
done
echo "  after 50 restarts    $(holdings "$board")"
kill "$board"

echo "== press to sound under PipeWire: SDL's PulseAudio driver (its own choice there), its PipeWire one (ms)"
stop_sound_server
start_pipewire
echo "  SDL's own choice: $(env -u SDL_AUDIODRIVER ./bench/bare_sdl --driver)"
for driver in pulseaudio pipewire; do
    SDL_AUDIODRIVER=$driver "$xbench" press "$presses" 100 130 -- ./tirnela >"$tmp/pw-press"
    SDL_AUDIODRIVER=$driver XBENCH_LOCK_MS=50 "$xbench" press "$presses" 100 130 -- \
        ./bench/bare_sdl Zasoby/P1.wav >"$tmp/pw-press-floor"
    printf '  %-10s tirnela   %s\n' "$driver" "$(stats sound "$tmp/pw-press")"
    printf '  %-10s bare SDL  %s\n' "$driver" "$(stats sound "$tmp/pw-press-floor")"
done

# The preschool's group, against a PostgreSQL cluster of the bench's own (BENCH_GRUPA_S shortens
# the send's five minutes).
echo "== a preschool's group: 30 computers, a round each every 10 s, to one server"
./bench/bench_grupa send
echo "== the teacher's grid and a child's page: 25 children, 1,000,000 rounds on the server"
./bench/bench_grupa grid
