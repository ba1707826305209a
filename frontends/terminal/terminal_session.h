// terminal_session.h: takes the terminal over for the game and gives it back as it was, however the program ends.
#pragma once

#include <string_view>
#include <utility>

namespace yubisaki::terminal {

// What the signal handlers have seen since the last look.
struct PendingSignals {
    bool resized = false;
    bool stopAsked = false;  // SIGTSTP sent from outside
    bool continued = false;  // SIGCONT
    int terminating = 0;     // SIGTERM, SIGINT from outside, SIGHUP or SIGQUIT: the number, 0 if none
};

// One per process. Restores the terminal when destroyed (an exception that
// unwinds through the front end included), on SIGTERM, SIGINT, SIGHUP and
// SIGQUIT (through the loop, which then dies of the signal), on a crash
// signal (in the handler, which then hands the signal to the handler that
// was there before, a sanitizer's for one, or dies of it), and around a
// stop (Ctrl-Z), taking the screen back on SIGCONT.
class TerminalSession {
public:
    TerminalSession();  // throws std::runtime_error when the terminal cannot be used, saying why
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    int inputDescriptor() const;
    int signalDescriptor() const;  // readable when a signal came
    PendingSignals takeSignals();

    // Asks the terminal how wide it draws an ambiguous-width character,
    // whether it can hold a frame back until it is whole, and whether it
    // speaks the kitty keyboard protocol; the answers arrive as input, then
    // the device attributes, which every terminal sends.
    void askAboutTerminal();
    // Asks for the kitty protocol's flags again; the answer arrives as input.
    void askForKeyboardProtocol();
    // Turns on key releases and repeats (after the terminal said yes), or off again.
    void enableKeyboardProtocol();
    void disableKeyboardProtocol();

    bool colour() const { return colour_; }
    // Rows and columns as the terminal reports them (0 when it does not).
    std::pair<int, int> size() const;
    // One frame, in one write, held back by the terminal until it is whole where it can.
    void writeFrame(std::string_view bytes);
    void setSynchronizedOutput(bool supported) { synchronized_ = supported; }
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
    bool colour_ = false;
    bool synchronized_ = false;
};

}  // namespace yubisaki::terminal
