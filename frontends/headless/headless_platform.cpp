// headless_platform.cpp: the scripting protocol over a simulated window system.
#include "frontends/headless/headless_platform.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include "core/keys.h"
#include "shell/board.h"
#include "shell/m1.h"
#include "shell/replay.h"

namespace yubisaki {

namespace {
constexpr std::array<std::string_view, 4> recordsOps{"loaded", "created", "saved", "failed"};

// No script needs a longer line; one this long cannot exhaust memory.
constexpr std::size_t lineLimit = 64 * 1024;
constexpr std::size_t quotedStart = 64;  // what an error quotes of a longer line

enum class LineRead { Line, TooLong, End };

// One line without its line feed; of a longer line only the start is kept
// and the rest is passed over, so no line can exhaust memory.
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf& buffer = *in.rdbuf();
    bool tooLong = false;
    for (;;) {
        const int c = buffer.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (tooLong) return LineRead::TooLong;
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n') return tooLong ? LineRead::TooLong : LineRead::Line;
        if (line.size() < lineLimit)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
}

bool printableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

template <typename Number>
std::optional<Number> parseNumber(const std::string& text) {
    Number value{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

nlohmann::ordered_json ownValue(const OwnVariable& variable) {
    return std::visit(
        [](const auto& value) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Fixed4>)
                return value.text();
            else
                return value;
        },
        variable.value);
}
}  // namespace

int runHeadless(const FrontEndOptions& options, std::istream& in, std::ostream& out) {
    HeadlessPlatform platform(options, in, out);
    return platform.run();
}

int runHeadlessReplay(const FrontEndOptions& options, std::string_view script, std::ostream& out) {
    std::istringstream noInput;
    HeadlessPlatform platform(options, noInput, out);
    return platform.replay(script);
}

HeadlessPlatform::HeadlessPlatform(const FrontEndOptions& options, std::istream& in, std::ostream& out)
    : in_(in), out_(out), random_(options.seed), program_(*this, options.program) {}

int HeadlessPlatform::run() {
    program_.start();
    Command command;
    while (!quit_ && readCommand(command)) execute(command);
    emit({{"ev", "exit"}});
    out_.flush();
    return 0;
}

int HeadlessPlatform::replay(std::string_view script) {
    program_.start();
    ReplayDriver driver(program_, script, [this] { return now_; });
    while (!quit_) {
        const auto due = driver.advance();
        if (!due) break;
        now_ = std::max(now_, *due);
    }
    for (const std::string& fault : driver.faults()) error("replay: not a step of a replay: " + fault);
    emit({{"ev", "exit"}});
    out_.flush();
    return 0;
}

bool HeadlessPlatform::readCommand(Command& command) {
    out_.flush();  // a driver reads everything a command caused before it sends the next
    std::string line;
    while (!inputEnded_) {
        const LineRead read = readLine(in_, line);
        if (read == LineRead::End) {
            inputEnded_ = true;
            break;
        }
        if (read == LineRead::TooLong) {
            error("line longer than " + std::to_string(lineLimit) + " bytes, skipped: " + line.substr(0, quotedStart) +
                  "...");
            continue;
        }
        std::istringstream words(line);
        command = Command{};
        if (!(words >> command.name) || command.name.front() == '#') continue;
        for (std::string word; words >> word;) command.arguments.push_back(word);
        return true;
    }
    return false;
}

void HeadlessPlatform::execute(const Command& command) {
    const auto& name = command.name;
    const auto& arguments = command.arguments;
    const auto count = [&](std::size_t at) -> std::optional<int> {
        if (arguments.size() <= at) return std::nullopt;
        return parseNumber<int>(arguments[at]);
    };
    if (name == "tick" && arguments.size() <= 1) {
        const auto times = arguments.empty() ? std::optional<int>(1) : count(0);
        if (!times || *times < 1) return error("tick: N must be a whole number of at least 1");
        if (*times > headlessTickLimit) return error("tick: N must be at most " + std::to_string(headlessTickLimit));
        deliverTicks(*times);
    } else if (name == "wait" && arguments.size() == 1) {
        const auto milliseconds = parseNumber<std::int64_t>(arguments[0]);
        if (!milliseconds || *milliseconds < 0) return error("wait: MS must be a whole number of at least 0");
        if (*milliseconds > headlessWaitLimit)
            return error("wait: MS must be at most " + std::to_string(headlessWaitLimit));
        if (*milliseconds > std::numeric_limits<std::int64_t>::max() - now_)
            return error("wait: MS would carry the clock past its end");
        waitFor(*milliseconds);
    } else if (name == "key" && arguments.size() == 1) {
        keyStroke(arguments[0], 0);
    } else if (name == "hold" && arguments.size() == 2) {
        const auto repeats = count(1);
        if (!repeats || *repeats < 1) return error("hold: N must be a whole number of at least 1");
        keyStroke(arguments[0], *repeats);
    } else if ((name == "down" || name == "press" || name == "up") && arguments.size() == 1) {
        singleKeyEvent(command);
    } else if (name == "close" && arguments.empty()) {
        const auto active = program_.activeWindow();
        if (!active) return error("close: no window is shown");
        program_.closeBox(*active);
    } else if ((name == "yes" || name == "no") && arguments.empty()) {
        error(name + ": no message box is open");
    } else if (name == "rand" && !arguments.empty()) {
        queueRandom(arguments);
    } else if (name == "state" && arguments.empty()) {
        emitState();
    } else if (name == "sync" && arguments.size() <= 1) {
        emitSync(arguments);
    } else if (name == "board" && arguments.empty()) {
        emitBoard();
    } else {
        error("unknown command or wrong arguments: " + name);
    }
}

void HeadlessPlatform::deliverTicks(int count) {
    for (int delivered = 0; delivered < count && !quit_; ++delivered) {
        const auto due = timers_.next();
        if (!due) return error("tick: no timer is running");
        timers_.advance(due->window);  // before the handler, which may set the timer anew
        tickAt(*due);
    }
}

void HeadlessPlatform::waitFor(std::int64_t milliseconds) {
    const std::int64_t until = now_ + milliseconds;
    timers_.deliverDue(
        until, [this](const TimerSchedule::Due& due) { tickAt(due); }, [this] { return quit_; });
    now_ = until;
}

void HeadlessPlatform::tickAt(const TimerSchedule::Due& due) {
    now_ = due.time;
    program_.tick(due.window);
}

void HeadlessPlatform::keyStroke(const std::string& name, int repeats) {
    const auto key = keyFromName(name);
    if (!key) return error("unknown key: " + name);
    const auto window = program_.activeWindow();
    if (!window) return error("no window is shown");
    program_.keystroke(*window, *key, repeats);
}

void HeadlessPlatform::singleKeyEvent(const Command& command) {
    const auto key = keyFromName(command.arguments[0]);
    if (!key) return error("unknown key: " + command.arguments[0]);
    const auto window = program_.activeWindow();
    if (!window) return error("no window is shown");
    if (command.name == "press") {
        if (!key->character) return error("press: the key types no character");
        program_.keyPress(*window, *key->character);
        return;
    }
    if (!key->code) return error(command.name + ": the key has no key code");
    if (command.name == "down")
        program_.keyDown(*window, *key->code, key->shift);
    else
        program_.keyUp(*window, *key->code, key->shift);
}

void HeadlessPlatform::queueRandom(const std::vector<std::string>& values) {
    std::vector<double> parsed;
    for (const std::string& text : values) {
        std::istringstream reader(text);
        double value = 0;
        if (!(reader >> value) || !reader.eof() || !(value >= 0.0 && value < 1.0))
            return error("rand: every value must be a number with 0 <= r < 1: " + text);
        parsed.push_back(value);
    }
    for (double value : parsed) random_.force(value);
}

void HeadlessPlatform::setCaption(WindowId window, std::string_view text) {
    std::string& shown = captions_[window];
    if (shown == text) return;
    shown = text;
    emit({{"ev", "caption"}, {"win", nameOf(window)}, {"text", shown}});
}

void HeadlessPlatform::showWindow(WindowId window) {
    if (shown_[window]) return;
    shown_[window] = true;
    emit({{"ev", "window"}, {"win", nameOf(window)}, {"state", "shown"}});
}

void HeadlessPlatform::hideWindow(WindowId window) {
    if (!shown_[window]) return;
    shown_[window] = false;
    emit({{"ev", "window"}, {"win", nameOf(window)}, {"state", "hidden"}});
}

void HeadlessPlatform::closeWindow(WindowId window) {
    shown_[window] = false;
    captions_[window].clear();  // a window opened again starts with no caption
    emit({{"ev", "window"}, {"win", nameOf(window)}, {"state", "closed"}});
}

void HeadlessPlatform::setTimer(WindowId window, int intervalMs) {
    timers_.set(window, intervalMs, now_);
    emit({{"ev", "timer"}, {"win", nameOf(window)}, {"ms", intervalMs}});
}

std::string HeadlessPlatform::nameOf(WindowId window) const { return std::string(program_.windowName(window)); }

int HeadlessPlatform::messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    emit({{"ev", "box"},
          {"buttons", buttons == Buttons::Ok ? "ok" : "yesno"},
          {"title", title ? Json(std::string(*title)) : Json(nullptr)},
          {"text", std::string(text)}});
    if (buttons == Buttons::Ok) return answerOk;
    // Wait for the answer; state and sync are answered meanwhile.
    Command command;
    while (readCommand(command)) {
        if (command.name == "yes" && command.arguments.empty()) return answerYes;
        if (command.name == "no" && command.arguments.empty()) return answerNo;
        if (command.name == "state" && command.arguments.empty())
            emitState();
        else if (command.name == "sync" && command.arguments.size() <= 1)
            emitSync(command.arguments);
        else
            error("a Yes/No box is open: answer yes or no");
    }
    return answerNo;  // the end of input answers No
}

void HeadlessPlatform::recordsReport(RecordsOp op, const std::string& path, const std::string& detail) {
    Json event{{"ev", "records"}, {"op", recordsOps[static_cast<std::size_t>(op)]}, {"path", path}};
    if (op == RecordsOp::Failed) event["detail"] = detail;
    emit(event);
}

void HeadlessPlatform::emit(const Json& event) {
    out_ << event.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

void HeadlessPlatform::error(const std::string& message) { emit({{"ev", "error"}, {"msg", message}}); }

void HeadlessPlatform::emitSync(const std::vector<std::string>& arguments) {
    // An id comes back exactly as sent only when it is plain ASCII.
    if (!arguments.empty() && !printableAscii(arguments[0])) return error("sync: ID must be printable ASCII");
    emit({{"ev", "sync"}, {"id", arguments.empty() ? Json(nullptr) : Json(arguments[0])}});
}

void HeadlessPlatform::emitBoard() {
    const Board board = loadBoard(*this, program_.options().recordsPath, program_.m1().Records);
    Json event{{"ev", "board"}};
    const Json data = Json::parse(boardJson(board));
    for (const auto& [name, value] : data.items()) event[name] = value;
    emit(event);
}

void HeadlessPlatform::emitState() {
    const M1& m = program_.m1();
    const auto active = program_.activeWindow();
    Json state{{"ev", "state"},
               {"t", now_},
               {"active", active ? Json(nameOf(*active)) : Json(nullptr)},
               {"GameState", m.GameState},
               {"MenuIndex", m.MenuIndex},
               {"GameNo", m.GameNo},
               {"DispText", m.DispText},
               {"TimeLeft", m.TimeLeft.text()},
               {"Score", m.Score.text()},
               {"SubCount", m.SubCount.text()},
               {"TickCount", m.TickCount},
               {"RandVal", m.RandVal},
               {"NumLeft", m.NumLeft},
               {"NumRight", m.NumRight},
               {"Cards", m.Cards.listed()},
               {"Tiles", m.Tiles.listed()}};
    Json records = Json::array();
    for (const Fixed4& record : m.Records) records.push_back(record.text());
    state["Records"] = records;
    state["LoopIdx"] = m.LoopIdx;
    state["LoopIdx2"] = m.LoopIdx2;
    // Each window that has variables of its own, in window order.
    for (WindowId window : program_.windows()) {
        const auto variables = program_.window(window).ownVariables();
        if (variables.empty()) continue;
        Json own = Json::object();
        for (const OwnVariable& variable : variables) own[std::string(variable.name)] = ownValue(variable);
        state[nameOf(window)] = own;
    }
    Json timers = Json::object();
    Json shown = Json::array();
    for (WindowId window : program_.windows()) {
        timers[nameOf(window)] = program_.timerInterval(window);
        if (shown_[window]) shown.push_back(nameOf(window));
    }
    state["timers"] = timers;
    state["shown"] = shown;
    emit(state);
}

}  // namespace yubisaki
