"""Bringing the real game to each place where a player can stand: the title,
the pilot dialog, a flight, the shipyard and the pause. The tests that end
the game from outside run over this table; each entry returns once the
game shows that place.

PLACES reaches each place the way a player does, flying to a shipyard or
into a planet until the ship breaks up (a minute or two). ``game_at(place)``
gives a game that starts where the test must stand and does not care how
it got there: the shipyard and the end screen then come from the game
built with test-only start places (tests/places), the ship put beside a
shipyard or inside a planet at 99% damage, and ``QUICK_PLACES`` reaches
them in seconds. Everything else is the real game as PLACES reaches it."""

import os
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
    game.fly_until(["Return", "Up"], shows(game, YARD_LINE, YARD_UNDERLINE, 31), timeout=150, interval=0.1,
                    new_course_every=25)
    time.sleep(0.3)


def at_end_screen(game):
    """A slanting course meets a planet soon; held thrust bumps the ship into
    it again and again until it breaks up."""
    in_flight(game)
    game.turn("Left")
    game.fly_until(["Up"], end_screen_showing(game), timeout=150, interval=0.5, new_course_every=25)


def beside_shipyard(game):
    """Started beside a shipyard: Enter held until the yard shows."""
    in_flight(game)
    game.fly_until(["Return"], shows(game, YARD_LINE, YARD_UNDERLINE, 31), timeout=60, interval=0.1)
    time.sleep(0.3)


def doomed_to_end_screen(game):
    """Started inside a planet at 99% damage: a pilot chosen, the first
    contact breaks the ship up and the end screen follows by itself."""
    at_title(game)
    game.open_pilot_dialog()
    game.press_until(lambda: game.type_text("1"), lambda shot: not game.showing_dialog(shot),
                     patience=1.0)
    game.wait_for_screen(end_screen_showing(game), timeout=60)


# Where the game built with start places begins -> how it is reached.
START_PLACES = {
    "shipyard": ("shipyard", beside_shipyard),
    "end screen": ("doomed", doomed_to_end_screen),
}


def place_executable(build=None):
    return os.path.join(build or harness.build_dir(), "voidrake_places")


def game_at(place, env=None, **options):
    """A harness.Game (not started) for a test that stands at `place`, and
    the function that brings it there: at a start place where there is one,
    otherwise the real game reached as PLACES does."""
    if place not in START_PLACES:
        return harness.Game(env=env, **options), PLACES[place]
    start, reach = START_PLACES[place]
    env = dict(env or {}, VOIDRAKE_START_PLACE=start)
    return harness.Game(executable=place_executable(options.get("build")), env=env, **options), reach


PLACES = {
    "start-up": starting,
    "title": at_title,
    "dialog": in_dialog,
    "flight": in_flight,
    "shipyard": in_shipyard,
    "pause": in_pause,
    "end screen": at_end_screen,
}
