#!/usr/bin/env bash
# The mutation check: plants each fault of the table below, one at a time,
# builds, runs the tests that should catch it, puts the source back, and
# prints which faults were caught. A fault the tests miss is a row missing
# from a test's table: write it, then run this again.
#
#   bash tools/mutate.sh                    # every fault, about 15 minutes
#   MUTATE_ONLY=replay bash tools/mutate.sh # the faults whose file or text matches
#
# The build is out/mutate, with AddressSanitizer and UBSan (some faults are
# an over-read or undefined behaviour that only they see) and without
# -Werror (a fault may well warn). The tests: the unit tests by default, or
# the end-to-end tests a row names. Before the first fault the same tests run
# on the source as it is, and must pass.
#
# Each row: the file, the text as it stands there (exactly once), what to
# put in its place, the tests (a ctest -R pattern; "unit" for the unit
# tests), and what the fault breaks for a player or an author. A row whose
# text is no longer in its file is reported stale: mend the row.
#
# Exit status: 0 when every fault was caught, 1 when one was missed or
# would not build, 2 for a stale row or a build that fails unmutated.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
exec python3 - "$@" <<'PYTHON'
import os
import re
import subprocess
import sys
import time

BUILD = os.environ.get("MUTATE_BUILD", "out/mutate")
ONLY = os.environ.get("MUTATE_ONLY", "")
JOBS = os.environ.get("MUTATE_JOBS", "6")

OUTPUT_E2E = r"^e2e\.test_output_faults$"
REPLAY_E2E = r"^e2e\.test_replays$"

# (file, text, replacement, tests, what it breaks)
FAULTS = [
    # core
    ("core/printable_name.cpp", 'out += "\\\\\\\\";', 'out += "\\\\";', "unit",
     "a backslash in a name is not doubled: two names print the same"),
    # assets
    ("assets/midi_writer.cpp", "{0xFF, 0x51, 0x03,", "{0xFF, 0x51, 0x02,", "unit",
     "the tunes' tempo is written two bytes long: the data file the game makes is refused"),
    # world
    ("world/game_state.cpp", '{"radar_phase", c.radar_phase, 1, RADAR_RING_PHASES}',
     '{"radar_phase", c.radar_phase, 0, RADAR_RING_PHASES}', "unit",
     "a recording may start the radar's pulse at phase 0, past its table"),
    # pilots
    ("pilots/script_parser.cpp", "if (genes == GENE_SLOTS)", "if (genes > GENE_SLOTS)", "unit",
     "a script of seventeen genes writes past the sixteen slots"),
    # cockpit
    ("cockpit/pilot_inspector.cpp", "return b->owner != &ship && (b->is_missile != 0) == missiles;",
     "return (b->is_missile != 0) == missiles;", "unit",
     "the inspector's laser line goes to the ship's own shot"),
    ("cockpit/pilot_inspector.cpp", "} else if (scancode == KEY_TAB && shown) {\n        watch_next();",
     "} else if (scancode == KEY_TAB && shown) {", "unit",
     "Tab no longer moves the inspector on"),
    ("cockpit/screen_update.cpp", "if (t[k] < *w[k]) {", "if (t[k] + 1 < *w[k]) {", "unit",
     "the end screen's fade stops a step short of the game's colours"),
    # shell
    ("shell/palette_fade.cpp", "    }\n    fades->show(to);\n}", "    }\n}", "unit",
     "a fade ends a step short of its palette"),
    ("shell/palette_fade.cpp", "        if (!changed)\n            break;\n        fades->answer_stops();",
     "        if (!changed)\n            break;", "unit",
     "a stop signal during the end screen's fade waits for the last-resort exit"),
    ("shell/background_rounds.cpp", "    while (running && disabled > 0)\n        pthread_cond_wait(&woken, &lock);\n", "",
     "unit", "Allegro's background functions run while a driver has the interrupts disabled"),
    ("shell/background_rounds.cpp", "    sigfillset(&all);", "    sigemptyset(&all);", "unit",
     "a stop signal may land in the background thread, not on the main flow"),
    ("shell/stop_requests.cpp", "    if (stop_signal)\n        _exit(128 + number);", "", "unit",
     "a second stop signal no longer ends the game at once"),
    ("shell/scaled_screen.cpp", "std::min({x1, x2, x3}), std::min({y1, y2, y3}), std::max({x1, x2, x3}),\n"
     "             std::max({y1, y2, y3})",
     "std::min({x1, x2}), std::min({y1, y2}), std::max({x1, x2}),\n             std::max({y1, y2})",
     "unit", "a scaled triangle is shown cut to the box of two of its points"),
    ("shell/display_settings.cpp", "return std::max(1, std::min(scale, static_cast<int>(LARGEST_SCALE)));",
     "return std::min(scale, static_cast<int>(LARGEST_SCALE));", "unit",
     "the automatic scale is 0 on a small desktop: a window of no size"),
    ("shell/autopilot.cpp", "steer_to(c, ship, bearing_to(ship, *enemy) + 128);",
     "steer_to(c, ship, bearing_to(ship, *enemy));", "unit",
     "the arena's fleeing ship turns towards the enemy"),
    ("shell/autopilot.cpp", "c.turn_right = tick % CIRCLE_TURN_EVERY == 0;",
     "c.turn_left = tick % CIRCLE_TURN_EVERY == 0;", "unit",
     "the arena's circling ship circles left"),
    ("shell/datafile_scan.cpp", "(kind != 0xc0 && kind != 0xd0 && !data_byte(r))",
     "(kind != 0xc0 && !data_byte(r))", "unit",
     "a tune's channel pressure is read as two data bytes: a good data file refused"),
    ("shell/datafile_scan.cpp", "if (!variable_length(r, length) || length > r.data.size() - r.pos)",
     "if (!variable_length(r, length))", "unit",
     "a tempo cut short by its track's end is read past the track"),
    ("shell/replay_read.cpp", "if (!decimal(name, 0, 3, &preset)", "if (!decimal(name, 0, 4, &preset)", "unit",
     "a recording of preset 4, which does not exist, is played"),
    ("shell/replay_read.cpp", "!decimal(run.substr(times + 1), 1, 999999999999999999LL, &count)",
     "!decimal(run.substr(times + 1), 0, 999999999999999999LL, &count)", "unit",
     "a run of no passes (P 2x0) is read"),
    ("shell/replay_read.cpp", "if (word.size() != 16)", "if (word.size() > 16)", "unit",
     "a recording cut inside its last hash is taken for a different game"),
    ("shell/replay_read.cpp", "    if (line.find('\\0') != std::string::npos)\n        return \"a NUL byte\";\n", "",
     "unit", "a NUL byte inside a number ends it unseen (\"82\\0junk\" is 82)"),
    ("shell/replay_read.cpp", "last.plain == before.plain &&\n        last.ticks == before.ticks",
     "last.plain == before.plain &&\n        last.ticks == before.ticks && last.ticks < 0",
     "unit", "runs of equal passes cost memory pass by pass"),
    ("shell/replay.cpp", "    if (std::fclose(rec.file) != 0 && rec.fault.empty())\n        note_fault(errno);",
     "    std::fclose(rec.file);", OUTPUT_E2E,
     "a recording lost on a full disk is not said, and --make reports it written"),
    ("shell/replay.cpp", "if (flock(fd, LOCK_EX | LOCK_NB) != 0) {", "if (false) {", OUTPUT_E2E,
     "two games with one VOIDRAKE_RECORD interleave their recordings and lose both"),
    ("shell/startup.cpp", "    signal(SIGPIPE, SIG_IGN);\n", "", OUTPUT_E2E,
     "the game dies when its standard output's reader goes away"),
    # tools
    ("tools/command_line.h", "if (flushed == 0 && !std::ferror(stdout))\n        return;", "return;", OUTPUT_E2E,
     "a tool's output lost on a full disk, with status 0"),
    ("tools/key_script.cpp", "        if (!plays)\n            throw fault{\"no command plays a pass\"};\n", "",
     REPLAY_E2E, "--make writes a recording of no pass, which its own reader refuses"),
    ("tools/voidrake-replay.cpp", "fixed x = static_cast<fixed>(dx >> PIXEL_SHIFT) * 65536;",
     "fixed x = itofix(dx >> PIXEL_SHIFT);", REPLAY_E2E,
     "the key scripts' steering shifts a negative number left: undefined"),
]


def run(args, log):
    with open(log, "w") as out:
        return subprocess.run(args, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL).returncode


def build():
    return run(["cmake", "--build", BUILD, "-j" + JOBS], os.path.join(BUILD, "mutate-build.log")) == 0


def tests_pass(tests):
    args = ["ctest", "--test-dir", BUILD, "-j4", "--timeout", "300", "--stop-on-failure"]
    args += ["-L", "unit"] if tests == "unit" else ["-R", tests]
    return run(args, os.path.join(BUILD, "mutate-tests.log")) == 0


def main():
    chosen = [f for f in FAULTS if not ONLY or re.search(ONLY, f[0] + " " + f[1] + " " + f[4])]
    stale = []
    for f in chosen:
        count = open(f[0]).read().count(f[1])
        if count != 1:
            stale.append("%s: the text stands there %d times, not once: %r" % (f[0], count, f[1][:60]))
    if stale:
        print("\n".join("STALE  " + s for s in stale))
        return 2
    os.makedirs(BUILD, exist_ok=True)
    configure = ["cmake", "-S", ".", "-B", BUILD, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                 "-DVOIDRAKE_SANITIZE=ON", "-DVOIDRAKE_WERROR=OFF"]
    if run(configure, os.path.join(BUILD, "mutate-configure.log")) != 0 or not build():
        print("FAILED: %s does not build unmutated (see %s/mutate-build.log)" % (BUILD, BUILD))
        return 2
    for tests in sorted({f[3] for f in chosen}):
        if not tests_pass(tests):
            print("FAILED: the tests %s fail unmutated (see %s/mutate-tests.log)" % (tests, BUILD))
            return 2
    missed = 0
    for path, text, replacement, tests, breaks in chosen:
        original = open(path).read()
        started = time.monotonic()
        try:
            with open(path, "w") as f:
                f.write(original.replace(text, replacement, 1))
            if not build():
                verdict, missed = "NO BUILD", missed + 1
            elif tests_pass(tests):
                verdict, missed = "MISSED", missed + 1
            else:
                verdict = "caught"
        finally:
            with open(path, "w") as f:
                f.write(original)
        print("%-8s %-28s %s (%.0f s)" % (verdict, path, breaks, time.monotonic() - started), flush=True)
    build()   # leave the build as the source stands
    print("%d of %d faults caught" % (len(chosen) - missed, len(chosen)))
    return 1 if missed else 0


sys.exit(main())
PYTHON
