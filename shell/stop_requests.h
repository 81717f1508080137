// The ways the game is ended from outside it: a stop signal (SIGTERM,
// SIGINT, SIGHUP), the X display going away, and the window's close button.
// None of them is acted on where it arrives: a signal handler or Allegro's
// event thread only leaves word, and the main flow answers at its next look
// at the input, where nothing of Allegro is half done.
#pragma once

// Puts the game's stop-signal handlers in place; the thread that first calls
// it is the main flow, the only one that shuts down. Called before allegro_init
// and again after it, since allegro_init installs handlers of its own that
// shut Allegro down inside the handler and so can wait for ever on a lock
// the interrupted code holds.
void catch_stop_signals();

// Once Allegro's X system is up: the display's loss ends the process at
// once with a line on standard error and status 1, and the close button
// is heard; Allegro's dialogs answer stop requests while they wait too.
void watch_the_display();

// On the main flow (elsewhere it does nothing). After a stop signal: gives
// back the screen mode and the keyboard, stops the sound and ends the
// process with 128 + the signal's number, without the farewell. Returns
// otherwise.
void end_if_signalled();

// The number of the stop signal that has come; 0 while none has. For a
// tool that waits on its children rather than on the input.
int stop_signal_number();

// In a child process that a tool forked: the stop signals end it at once,
// as if never caught (the parent stops its children itself).
void release_stop_signals();

// Whether a stop signal has come or the close button was pressed and is
// not yet answered; takes nothing.
bool stop_or_close_pending();

// Whether the window's close button was pressed since the last call.
bool take_close_request();
