#!/usr/bin/env python3
"""The game's own CPU in each place a player stands, measured from /proc.

Plays the real game in a private X server (the end-to-end harness's), first
on a 640x480 one with the game in its display mode, then on a 1920x1080 one
with `display = desktop` (the picture doubled): the title, the pilot dialog,
a minute of flight, the pause and the end screen. For each it reads the
game process's user and system time (/proc/PID/stat) over a fixed span and
prints the share of one core as a Markdown table; the X server's share is
given beside it. A benchmark, not a test: nothing is asserted.

    python3 bench/cpu.py [--build out/release] [--seconds 10] [--flight 60]
"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import harness  # noqa: E402
import places  # noqa: E402

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User plus system time of one process so far, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


class DoubledGame(harness.Game):
    """A game on a 1920x1080 desktop, doubled and centred: its screenshots
    are the 640x480 picture taken back out of the middle, so that the
    harness's waits read it where they read the game in its mode."""

    def screenshot(self, save_as=None):
        xwd = harness.run(["xwd", "-root", "-silent"], env=self._x_env(), capture_output=True,
                          check=True).stdout
        ppm = harness.run(["convert", "xwd:-", "-crop", "1280x960+320+60", "+repage", "-sample", "50%",
                           "ppm:-"], input=xwd, capture_output=True, check=True).stdout
        width, height, rgb = harness._parse_ppm(ppm)
        return harness.Screenshot(width, height, rgb, xwd)


def share(game, seconds):
    """The game's and the X server's CPU over the next `seconds`, each in
    percent of one core."""
    pids = (game.process.pid, game.xserver.process.pid)
    before = [cpu_seconds(p) for p in pids]
    start = time.monotonic()
    time.sleep(seconds)
    spent = time.monotonic() - start
    return [100.0 * (cpu_seconds(p) - b) / spent for p, b in zip(pids, before)]


def settle(seconds=1.0):
    """Lets a screen's fade or first frames pass before it is measured."""
    time.sleep(seconds)


def one_route(game, seconds, flight):
    """title, dialog, flight, pause, end screen: {place: (game %, X %)}."""
    figures = {}
    game.wait_for_title()
    settle(2.0)
    figures["title"] = share(game, seconds)
    game.open_pilot_dialog()
    settle()
    figures["pilot dialog"] = share(game, seconds)
    game.press_until(lambda: game.type_text("1"), game.playing, patience=1.0, timeout=30)
    game.type_cheat("bravepilots")      # the minute of flight must not end early
    game.turn("Right")
    game.key_down("Up")
    try:
        figures["flight"] = share(game, flight)
    finally:
        game.key_up("Up")
    game.pause()
    settle()
    figures["pause"] = share(game, seconds)
    game.resume()
    game.type_cheat("bravepilots")      # mortal again
    game.turn("Left")
    game.fly_until(["Up"], places.end_screen_showing(game), timeout=300, interval=0.5)
    settle(2.0)
    figures["end screen"] = share(game, seconds)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="out/release")
    parser.add_argument("--seconds", type=float, default=10.0, help="span measured at each still screen")
    parser.add_argument("--flight", type=float, default=60.0, help="span of flight measured")
    args = parser.parse_args()
    harness._build_dir = os.path.abspath(args.build)

    results = {}
    print("mode display (640x480)...", file=sys.stderr)
    with harness.Game() as game:
        results["mode"] = one_route(game, args.seconds, args.flight)
    print("desktop display x2 (1920x1080)...", file=sys.stderr)
    with harness.XServer(1920, 1080) as xserver:
        with DoubledGame(display=xserver,
                          allegro_cfg="[voidrake]\ndisplay = desktop\n") as game:
            results["desktop"] = one_route(game, args.seconds, args.flight)

    load = os.getloadavg()
    print("| where | game, mode display | game, desktop ×2 | X server, mode / desktop ×2 |")
    print("|---|---|---|---|")
    for place in results["mode"]:
        m, d = results["mode"][place], results["desktop"][place]
        print("| %s | %.1f%% | %.1f%% | %.1f%% / %.1f%% |" % (place, m[0], d[0], m[1], d[1]))
    print("\nCPU of one core, from /proc; load average %.2f %.2f %.2f on %d cores."
          % (load[0], load[1], load[2], os.cpu_count()))


if __name__ == "__main__":
    main()
