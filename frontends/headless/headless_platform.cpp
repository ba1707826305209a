// headless_platform.cpp: the scripting protocol over a simulated window system.
#include "frontends/headless/headless_platform.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

#include "shell/board.h"
#include "shell/m1.h"
#include "shell/replay.h"
#include "shell/start_state.h"

namespace yubisaki {

namespace {
constexpr std::array<std::string_view, 4> recordsOps{"loaded", "created", "saved", "failed"};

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

PlayedReplay playReplay(std::string replayFileText, const std::vector<GameFamily>& families,
                        std::optional<std::uint64_t> seed) {
    PlayedReplay played;
    const ReplayFile file = parseReplayFile(std::move(replayFileText));
    if (file.fault) {
        played.problem = file.fault->told();
        return played;
    }
    FrontEndOptions options;
    options.program.families = families;
    options.program.replayRecords = replayRecords(file.game, file.recordBefore);
    options.program.gameEnded = [&](const HistoryEntry& game) { played.games.push_back(game); };
    options.seed = seed;
    std::ostringstream out;
    runHeadlessReplay(options, file.script, out);
    played.events = std::move(out).str();
    return played;
}

HeadlessPlatform::HeadlessPlatform(const FrontEndOptions& options, std::istream& in, std::ostream& out)
    : in_(in), out_(out), random_(options.seed), program_(*this, options.program) {}

int HeadlessPlatform::run() {
    program_.start();
    while (!quit_) {
        const auto line = readCommand();
        if (!line) break;
        if (const auto* command = std::get_if<ScriptCommand>(&*line))
            execute(*command);
        else
            error(std::get<ScriptError>(*line).message());
    }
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

std::optional<ScriptLine> HeadlessPlatform::readCommand() {
    out_.flush();  // a driver reads everything a command caused before it sends the next
    std::string line;
    while (!inputEnded_) {
        const LineRead read = readScriptLine(*in_.rdbuf(), line);
        if (read == LineRead::End) {
            inputEnded_ = true;
            break;
        }
        if (read == LineRead::TooLong) {
            error(lineTooLong(line).message());
            continue;
        }
        ScriptLine parsed = parseScriptLine(line);
        if (!std::holds_alternative<BlankLine>(parsed)) return parsed;
    }
    return std::nullopt;
}

void HeadlessPlatform::execute(const ScriptCommand& command) {
    switch (command.verb) {
        case Verb::Tick:
            return deliverTicks(command.count);
        case Verb::Wait:
            if (command.milliseconds > std::numeric_limits<std::int64_t>::max() - now_)
                return error("wait: MS would carry the clock past its end");
            return waitFor(command.milliseconds);
        case Verb::Key:
            return keyStroke(command.key, 1);
        case Verb::Hold:
            return keyStroke(command.key, command.count);
        case Verb::Down:
        case Verb::Press:
        case Verb::Up:
            return singleKeyEvent(command);
        case Verb::Close: {
            const auto active = program_.activeWindow();
            if (!active) return error("close: no window is shown");
            return program_.closeBox(*active);
        }
        case Verb::Yes:
            return error("yes: no message box is open");
        case Verb::No:
            return error("no: no message box is open");
        case Verb::Rand:
            return queueRandom(command.draws);
        case Verb::State:
            return emitState();
        case Verb::Sync:
            return emitSync(command.id);
        case Verb::Board:
            return emitBoard();
        case Verb::Set:
            if (auto refused = setStartValue(program_, command.variable, command.values)) return error(*refused);
            return;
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

void HeadlessPlatform::keyStroke(const Key& key, int downs) {
    const auto window = program_.activeWindow();
    if (!window) return error("no window is shown");
    program_.keystroke(*window, key, downs);
}

void HeadlessPlatform::singleKeyEvent(const ScriptCommand& command) {
    const auto window = program_.activeWindow();
    if (!window) return error("no window is shown");
    const Key& key = command.key;
    if (command.verb == Verb::Press)
        program_.keyPress(*window, *key.character);
    else if (command.verb == Verb::Down)
        program_.keyDown(*window, *key.code, key.shift);
    else
        program_.keyUp(*window, *key.code, key.shift);
}

void HeadlessPlatform::queueRandom(const std::vector<double>& values) {
    if (!program_.forceDraws(values))
        error("rand: at most " + std::to_string(forcedDrawLimit) + " values may wait to be drawn");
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
    while (const auto line = readCommand()) {
        if (const auto* wrong = std::get_if<ScriptError>(&*line)) {
            error(wrong->fault == ScriptFault::BadSyncId ? wrong->message() : "a Yes/No box is open: answer yes or no");
            continue;
        }
        const ScriptCommand& command = std::get<ScriptCommand>(*line);
        if (command.verb == Verb::Yes) return answerYes;
        if (command.verb == Verb::No) return answerNo;
        if (command.verb == Verb::State)
            emitState();
        else if (command.verb == Verb::Sync)
            emitSync(command.id);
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

void HeadlessPlatform::emitSync(const std::optional<std::string>& id) {
    emit({{"ev", "sync"}, {"id", id ? Json(*id) : Json(nullptr)}});
}

void HeadlessPlatform::emitBoard() {
    const Board board = loadBoard(*this, program_.options().recordsPath, program_.m1().Records);
    writeBoardJson(board, out_, R"("ev":"board")");
    out_ << '\n';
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
