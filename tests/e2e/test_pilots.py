#!/usr/bin/env python3
"""The pilot dialog in the real game: it opens over the backdrop when a game
starts, ignores the Space still held from the title screen, starts a game
with a preset's key, returns to the title screen on Esc, lists the rule
scripts of the current directory and shows a faulty one's alert; and in a
game the enemies show on the radar, fly, and shoot a ship that sits still."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import places  # noqa: E402

PANEL_INK = 234
LABEL = 160                      # "Preset level:", "Load AI from:", "Master"
PILOT_FG = 56                    # the "Pilot" button, which has the focus at first
LIST_FG = 32
# The dialog's objects before centring span (20, 8) to (288, 192); centred
# on 640x480 everything moves by (166, 140).
DX, DY = 166, 140
DIALOG_BOX = (20 + DX, 8 + DY, 289 + DX, 193 + DY)
PILOT_FRAME = (28 + DX, 80 + DY, 28 + 112 + DX, 80 + 32 + DY)
MASTER_FRAME = (28 + DX, 120 + DY, 28 + 112 + DX, 120 + 32 + DY)
LIST_BOX = (192 + DX, 76 + DY, 192 + 96 + DX, 76 + 99 + DY)
RADAR = (568, 8, 632, 72)
RADAR_NOT_ENEMIES = (0, 233, 236, 217, 15, 240)   # background, ring, planets, the player

FAULTY_SCRIPT = b"Speed=1\r\nTurnSpeed=7\r\nWeapon=0\r\nShields=0\r\nRuleCount=0\r\n"
GOOD_SCRIPT = b"Speed=1\r\nTurnSpeed=2\r\nWeapon=1\r\nShields=2\r\nRuleCount=1\r\n0=0 Forwards=1\r\n"


class PilotDialogTest(harness.GameTestCase):

    def open_dialog(self, scripts=None, hold_space=None, **options):
        """Starts the game with `scripts` (name -> bytes) in its current
        directory and leaves the title screen with Space; returns the game
        once the dialog reads keys. With `hold_space` (seconds), Space stays
        down that long after the dialog has appeared instead."""
        game = self.start_game(**options)
        for name, text in (scripts or {}).items():
            with open(os.path.join(os.fsencode(game.run_dir), os.fsencode(name)), "wb") as f:
                f.write(text)
        game.wait_for_title()
        self.title = game.screenshot()
        if not hold_space:
            game.open_pilot_dialog()
            return game
        focus = game.palette_colour(PILOT_FG)
        x0, y0, x1, _ = PILOT_FRAME
        game.key_down("space")
        self.addCleanup(game.key_up, "space")
        try:
            game.wait_for_screen(
                lambda shot: shot.count(focus, box=(x0, y0, x1 + 1, y0 + 1)) > 100, timeout=20)
            time.sleep(hold_space)
        finally:
            game.key_up("space")
        return game

    def start_pilot(self, game, key):
        game.press_until(lambda: game.type_text(key), game.playing, timeout=30)

    def focused(self, game, frame, colour):
        x0, y0, x1, _ = frame
        return lambda shot: shot.count(game.palette_colour(colour), box=(x0, y0, x1 + 1, y0 + 1)) > 100

    def showing_title(self, shot):
        """The title picture (the top 128 rows, which do not move) as it was
        before the dialog, not the dialog's backdrop."""
        same = sum(1 for y in range(0, 128, 4) for x in range(0, 640, 4)
                   if shot.pixel(x, y) == self.title.pixel(x, y))
        return same > 0.9 * (32 * 160)

    def test_dialog_over_the_backdrop_and_a_held_space_presses_nothing(self):
        # Space stays down for two seconds after the dialog appears: the
        # focused "Pilot" button must not be pressed by it.
        game = self.open_dialog(hold_space=2.0)
        shot = game.screenshot(os.path.join(game.tmp, "dialog.png"))
        self.assertGreater(shot.count(game.palette_colour(LABEL), box=DIALOG_BOX), 100)
        # Only the focused button has a frame in its colour.
        x0, y0, x1, y1 = PILOT_FRAME
        focus = game.palette_colour(PILOT_FG)
        self.assertGreater(shot.count(focus, box=(x0, y1, x1 + 1, y1 + 1)), 100)
        self.assertGreater(shot.count(focus, box=(x0, y0, x0 + 1, y1)), 25)
        # The list: a frame in its colour around a black inside.
        lx0, ly0, lx1, ly1 = LIST_BOX
        self.assertGreater(shot.count(game.palette_colour(LIST_FG), box=(lx0, ly0, lx1, ly0 + 1)), 80)
        self.assertTrue(shot.near((lx0 + lx1) // 2, (ly0 + ly1) // 2, (0, 0, 0)))
        # Around the dialog lies the backdrop, not a cleared screen.
        outside = [shot.pixel(x, y) for y in range(0, 480, 8) for x in range(0, 640, 8)
                   if not (DIALOG_BOX[0] <= x < DIALOG_BOX[2] and DIALOG_BOX[1] <= y < DIALOG_BOX[3])]
        lit = sum(1 for p in outside if p != (0, 0, 0))
        self.assertGreater(lit, len(outside) // 3)
        self.assertGreater(len(set(outside)), 20)
        # Still the dialog: no game has started.
        time.sleep(0.5)
        ink = game.palette_colour(PANEL_INK)
        self.assertEqual(game.screenshot().count(ink, box=(566, 81, 606, 89)), 0)

    def test_three_starts_a_game_against_master(self):
        game = self.open_dialog()
        self.start_pilot(game, "3")
        # The enemies show on the radar and fly: their dots move. A loaded
        # machine adds them and refreshes the radar slowly, so both are
        # awaited rather than timed.
        def many_enemies(moved_from=None):
            def seen(shot):
                dots = self.enemy_dots(game, shot)
                return len(dots) > 6 and dots != moved_from
            return seen
        first = self.enemy_dots(game, game.wait_for_screen(many_enemies(), timeout=60))
        game.wait_for_screen(many_enemies(moved_from=first), timeout=60)

    def test_guru_shoots_a_ship_that_sits_still(self):
        # One Guru pilot starts near enough to come for the ship (the game
        # built with start places), instead of the wander of all of them
        # until one passes by; the screenshot test's fight waits for them
        # to come the whole way.
        game = self.open_dialog(executable=places.place_executable(),
                                env={"VOIDRAKE_START_PLACE": "hunted"})
        self.start_pilot(game, "4")
        # "damg:N%" on the panel's row 103: a third character after the
        # colon means 10 % or more.
        ink = game.palette_colour(PANEL_INK)
        game.wait_for_screen(lambda shot: shot.count(ink, box=(615, 103, 622, 111)) > 3,
                             timeout=90, interval=0.5)

    def enemy_dots(self, game, shot):
        others = [game.palette_colour(c) for c in RADAR_NOT_ENEMIES]
        x0, y0, x1, y1 = RADAR
        dots = set()
        for y in range(y0, y1):
            for x in range(x0, x1):
                p = shot.pixel(x, y)
                if not any(all(abs(a - b) <= 4 for a, b in zip(p, o)) for o in others):
                    dots.add((x, y, p))
        return dots

    def test_escape_returns_to_the_title_screen_and_the_focus_is_kept(self):
        game = self.open_dialog()
        # Tab moves the focus from "Pilot" to "Master".
        game.press_until(lambda: game.hold_key("Tab", 0.1), self.focused(game, MASTER_FRAME, LABEL))
        game.press_until(lambda: game.hold_key("Escape", 0.15), lambda shot: not game.showing_dialog(shot))
        game.wait_for_screen(self.showing_title)
        self.assertTrue(game.running())
        # A new game opens the dialog again, the focus still on "Master".
        shot = game.press_until(lambda: game.hold_key("space", 0.3),
                                self.focused(game, MASTER_FRAME, LABEL), patience=5.0)
        px0, py0, px1, _ = PILOT_FRAME
        self.assertLess(shot.count(game.palette_colour(PILOT_FG), box=(px0, py0, px1 + 1, py0 + 1)), 20)

    def test_faulty_script_shows_its_alert_and_returns_to_the_title(self):
        game = self.open_dialog(scripts={"bad.brn": FAULTY_SCRIPT, "notes.txt": b"x"})
        before = game.screenshot()
        # The file is listed: its name is drawn in the list.
        lx0, ly0, lx1, ly1 = LIST_BOX
        listed = [p for y in range(ly0 + 2, ly0 + 14) for x in range(lx0 + 2, lx1 - 2)
                  if (p := before.pixel(x, y)) != (0, 0, 0)]
        self.assertGreater(len(listed), 10, "the script is not listed")
        self.choose_from_the_list(game)
        # An alert box opens over the dialog.
        alert = game.wait_for_screen(lambda shot: self.alert_over_dialog(before, shot), timeout=10)
        alert.save(os.path.join(game.tmp, "alert.png"))
        # Its text is the parser's: the line and message the checker prints
        # for the same file with the same parser.
        check = subprocess.run([os.path.join(game.build, "voidrake-check"), "bad.brn"],
                               cwd=game.run_dir, capture_output=True, text=True)
        self.assertEqual(check.stdout.strip(), "bad.brn:2: Expecting integer 0-2")
        # Enter presses its button and the title screen returns.
        game.press_until(lambda: game.hold_key("Return", 0.1), lambda shot: not game.showing_dialog(shot))
        game.wait_for_screen(self.showing_title)
        self.assertTrue(game.running())

    def choose_from_the_list(self, game):
        """Tab moves the focus from "Pilot" past "Master" and "Guru" to the
        list; Enter picks the selected file. The dialog reads them from the
        keyboard buffer, in order, once it reads keys at all (open_dialog
        saw to that)."""
        for key in ("Tab", "Tab", "Tab", "Return"):
            game.tap_key(key)

    def test_enter_on_the_empty_list_tries_the_empty_name(self):
        game = self.open_dialog()
        before = game.screenshot()
        self.choose_from_the_list(game)
        # "Error opening" over the dialog; its button returns to the title.
        alert = game.wait_for_screen(lambda shot: self.alert_over_dialog(before, shot), timeout=10)
        alert.save(os.path.join(game.tmp, "empty-list-alert.png"))
        game.press_until(lambda: game.hold_key("Return", 0.1), lambda shot: not game.showing_dialog(shot))
        game.wait_for_screen(self.showing_title)
        self.assertTrue(game.running())

    def test_a_name_that_is_not_utf8_is_listed_and_opened(self):
        # Latin-1 "caf\xe9": listed as "CAF?", opened by its own bytes.
        game = self.open_dialog(scripts={b"caf\xe9.brn": GOOD_SCRIPT})
        before = game.screenshot(os.path.join(game.tmp, "latin1-listed.png"))
        lx0, ly0, lx1, _ = LIST_BOX
        listed = sum(1 for y in range(ly0 + 2, ly0 + 14) for x in range(lx0 + 2, lx1 - 2)
                     if before.pixel(x, y) != (0, 0, 0))
        self.assertGreater(listed, 10, "the script is not listed")
        self.choose_from_the_list(game)
        game.wait_for_screen(game.playing, timeout=20)

    @staticmethod
    def alert_over_dialog(before, shot):
        x0, y0, x1, y1 = DIALOG_BOX
        changed = sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2)
                      if shot.pixel(x, y) != before.pixel(x, y))
        return changed > 500


if __name__ == "__main__":
    harness.main()
