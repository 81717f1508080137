"""Bringing the real game to each place where a player can stand: the title,
the pilot dialog, a flight, the shipyard and the pause. The tests that end
the game from outside run over this table; each entry returns once the
game shows that place."""

import time

import harness

PILOT_FOCUS = 56          # the frame of the dialog's "Pilot" button, focused at first
PILOT_FRAME_TOP = (194, 220, 307, 221)
YARD_LINE = 70            # the shipyard's underline under its first item
YARD_UNDERLINE = (265, 213, 296, 214)
END_TEXT = 160            # "Kills:" and "Money:" on the end screen
PANEL_INK = 234           # the money on the status panel
PANEL_MONEY = (566, 81, 606, 89)


def title_showing(shot):
    """The title's letters lit and black below them, where the dialog's
    backdrop and the flight's panel would show."""
    lit = sum(1 for x in range(0, 640, 4) if shot.pixel(x, 128) != (0, 0, 0))
    return lit > 20 and all(shot.pixel(x, y) == (0, 0, 0)
                            for y in range(230, 340, 10) for x in range(0, 640, 8))


def shows(game, index, box, at_least):
    colour = game.palette_colour(index)
    return lambda shot: shot.count(colour, box=box) >= at_least


def flight_showing(game):
    """The status panel's money, and no shipyard over the world view."""
    money = shows(game, PANEL_INK, PANEL_MONEY, 10)
    yard = shows(game, YARD_LINE, YARD_UNDERLINE, 31)
    return lambda shot: money(shot) and not yard(shot)


def end_screen_showing(game):
    """No panel any more, and "Kills:" and "Money:" in their colour."""
    kills = shows(game, END_TEXT, (213, 272, 253, 288), 10)
    money = shows(game, END_TEXT, (213, 304, 253, 320), 10)
    return lambda shot: (max(shot.pixel(600, 400)) <= 24 and max(shot.pixel(620, 300)) <= 24
                         and kills(shot) and money(shot))


def starting(game):
    """Preparing the pictures, in text mode, before the title."""
    game.wait_for_output("Rotating bitmaps")


def at_title(game):
    game.wait_for_title()


def in_dialog(game):
    at_title(game)
    game.press_until(lambda: game.hold_key("space", 0.3), shows(game, PILOT_FOCUS, PILOT_FRAME_TOP, 100),
                     patience=5.0)


def in_flight(game):
    at_title(game)
    if not game.choose_first_pilot():
        raise harness.HarnessError("no game started\nstdout: %r\nstderr: %r"
                                   % (game.output, game.errors[-2000:]))


def in_pause(game):
    in_flight(game)
    game.pause()


def in_shipyard(game):
    """Untouchable, the ship flies a slanting course through everything with
    Enter held until it is in reach of a planet with a shipyard."""
    in_flight(game)
    game.type_cheat("bravepilots")
    game.turn("Right")
    game.fly_until(["Return", "Up"], shows(game, YARD_LINE, YARD_UNDERLINE, 31), timeout=150, interval=0.1)
    time.sleep(0.3)


def at_end_screen(game):
    """A slanting course meets a planet soon; held thrust bumps the ship into
    it again and again until it breaks up."""
    in_flight(game)
    game.turn("Left")
    game.fly_until(["Up"], end_screen_showing(game), timeout=150, interval=0.5)


PLACES = {
    "start-up": starting,
    "title": at_title,
    "dialog": in_dialog,
    "flight": in_flight,
    "shipyard": in_shipyard,
    "pause": in_pause,
    "end screen": at_end_screen,
}
