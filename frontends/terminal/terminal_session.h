// terminal_session.h: takes the terminal over for the game and gives it back as it was, however the program ends.
#pragma once

#include <string_view>

namespace yubisaki::terminal {

// What the signal handlers have seen since the last look.
struct PendingSignals {
    bool resized = false;
    bool interrupted = false;  // SIGINT sent from outside (Ctrl-C itself arrives as input)
    bool stopAsked = false;    // SIGTSTP sent from outside
    bool continued = false;    // SIGCONT
    int terminating = 0;       // SIGTERM, SIGHUP or SIGQUIT: the number, 0 if none
};

// One per process. Restores the terminal when destroyed, on SIGTERM,
// SIGHUP and SIGQUIT (through the loop, which then dies of the signal), on
// a crash signal (in the handler, which then re-raises it), and around a
// stop (Ctrl-Z), taking the screen back on SIGCONT.
class TerminalSession {
public:
    TerminalSession();  // throws std::runtime_error when the terminal cannot be used
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    int inputDescriptor() const;
    int signalDescriptor() const;  // readable when a signal came
    PendingSignals takeSignals();

    // Asks the terminal whether it speaks the kitty keyboard protocol;
    // the answer arrives as input.
    void askForKeyboardProtocol();
    // Turns on key releases and repeats (after the terminal said yes), or off again.
    void enableKeyboardProtocol();
    void disableKeyboardProtocol();

    void updateSize();  // after SIGWINCH
    // Gives the terminal back and stops the process; returns once it is
    // continued, with the screen taken back.
    void suspend();
    void takeBack();  // after a stop from outside, or to be sure the screen is ours

    // Restores the terminal and dies of `signal`, as the process would have.
    [[noreturn]] void dieOf(int signal);

private:
    void giveBack();
    void writeModes();
    bool taken_ = false;
};

}  // namespace yubisaki::terminal
