#include "shell/stop_requests.h"

#include <allegro.h>
#include <X11/Xlib.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "shell/display.h"
#include "shell/input.h"

namespace {

const int stop_signals[] = {SIGTERM, SIGINT, SIGHUP};

// How long the main flow has to reach a point where it can shut down
// before a signal ends the process anyway.
const int grace_seconds = 1;

volatile sig_atomic_t stop_signal = 0;
pthread_t main_flow;
sem_t stop_heard;
std::atomic<int> close_pressed{0};
int (*allegro_mouse_buttons)() = nullptr;

// Only what is safe in a handler: a note, a semaphore, _exit.
void on_stop_signal(int number)
{
    if (stop_signal)
        _exit(128 + number);   // a second signal during the shutdown
    stop_signal = number;
    sem_post(&stop_heard);
    input_wake();
}

// The main flow may be somewhere it does not look at the input (waiting in
// a system call, or stuck): after the grace time the signal ends it anyway.
void *stop_watchdog(void *)
{
    while (sem_wait(&stop_heard) != 0) {
    }
    struct timespec left = {grace_seconds, 0};
    while (nanosleep(&left, &left) != 0) {
    }
    _exit(128 + stop_signal);
}

// Called first on the main flow, which it notes.
void start_watchdog()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    main_flow = pthread_self();
    sem_init(&stop_heard, 0, 0);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, stop_watchdog, nullptr) == 0)
        pthread_detach(thread);
}

// Xlib calls this when the connection is lost and ends the process if it
// returns. Anything more, Allegro's own exit above all, would wait on the
// dead display or on the lock of the thread that found it dead.
int on_display_lost(Display *display)
{
    static const char prefix[] = "voidrake: the X display ";
    static const char suffix[] = " has gone away\n";
    const char *name = DisplayString(display);
    ssize_t ignored = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = write(STDERR_FILENO, name, strlen(name));
    ignored = write(STDERR_FILENO, suffix, sizeof suffix - 1);
    (void)ignored;
    _exit(1);
}

// Called on Allegro's X event thread: only a note.
void on_close_button()
{
    close_pressed = 1;
    input_wake();
}

bool on_main_flow() { return pthread_equal(pthread_self(), main_flow); }

// Allegro's dialogs and alerts read the keyboard themselves; the mouse-button
// query they make on every turn is where they hear a stop request. Their
// double-click timer asks too, on the timer thread, which must not act.
int mouse_buttons_answering_stops()
{
    if (on_main_flow()) {
        end_if_signalled();
        input_answer_close_request();
    }
    return allegro_mouse_buttons();
}

}  // namespace

void catch_stop_signals()
{
    start_watchdog();
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : stop_signals)
        sigaction(number, &action, nullptr);
}

void watch_the_display()
{
    XSetIOErrorHandler(on_display_lost);
    set_close_button_callback(on_close_button);
    if (!allegro_mouse_buttons) {
        allegro_mouse_buttons = gui_mouse_b;
        gui_mouse_b = mouse_buttons_answering_stops;
    }
}

void end_if_signalled()
{
    int number = stop_signal;
    if (!number || !on_main_flow())
        return;
    // Allegro's exit leaves the graphics mode through the real screen, lets
    // the keyboard go and stops the sound. What the game holds in memory
    // goes with the process.
    close_display();
    allegro_exit();
    std::fflush(nullptr);   // what a tool has written so far, a recording too
    _exit(128 + number);
}

int stop_signal_number() { return stop_signal; }

void release_stop_signals()
{
    for (int number : stop_signals)
        signal(number, SIG_DFL);
}

bool stop_or_close_pending() { return stop_signal != 0 || close_pressed.load() != 0; }

bool take_close_request() { return close_pressed.exchange(0) != 0; }
