// replay.cpp: the recorded steps written as a protocol script, replay files, and the driver that plays a script back.
#include "shell/replay.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/localized.h"
#include "shell/catalogue.h"
#include "shell/history.h"
#include "shell/program.h"
#include "shell/records.h"
#include "shell/start_state.h"

namespace yubisaki {

namespace {
// Ticks the menu shows the chosen title for, before the game starts.
constexpr int menuTicksBeforeGame = 5;

// The shortest text that reads back as the same number. (Not to_chars: the
// browser build's C++ library has no floating-point to_chars.)
std::string drawText(double value) {
    // Room enough: 17 digits, a sign, a point, an exponent such as e-308 and the closing zero need
    // 25 characters.
    char text[32];
    for (int precision = 1;; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        // 17 significant digits bring any finite double back exactly, so the loop ends there at
        // the latest. 0.5 stops at precision 1; 0.125 passes "0.1" and "0.12" and stops at 3.
        if (precision >= 17 || std::strtod(text, nullptr) == value) return text;
    }
}

// The name of a key code for `down` and `up`: a letter's case carries the
// shift state; any other key goes by its code.
std::string codeName(int code, int shift) {
    // Code 65 gives "A" with shift and "a" without.
    if (code >= 'A' && code <= 'Z') return std::string(1, static_cast<char>(shift ? code : code - 'A' + 'a'));
    if (code >= '0' && code <= '9' && shift == 0) return std::string(1, static_cast<char>(code));
    return "vk:" + std::to_string(code);
}

std::string characterName(int character) {
    if (character > ' ' && character < 127) return std::string(1, static_cast<char>(character));
    return "ch:" + std::to_string(character);
}
// Menu keys from one position to another, the shorter way round.
void menuSteps(std::string& script, int from, int to) {
    const int forward = (to - from + catalogueSize) % catalogueSize;
    const bool ahead = forward <= catalogueSize - forward;
    for (int step = 0; step < (ahead ? forward : catalogueSize - forward); ++step)
        script += ahead ? "up c\n" : "up z\n";
}

// The menu position whose title the menu showed, when it showed one.
std::optional<int> positionOfTitle(std::string_view title) {
    for (int position = 0; position < catalogueSize; ++position)
        if (catalogueEntry(position).title == title) return position;
    // No title matches when the text was something else, and finish then falls back on the menu
    // position.
    return std::nullopt;
}
}  // namespace

void ReplayRecorder::tick() {
    if (!recording_) return;
    if (!steps_.empty() && steps_.back().kind == Kind::Tick && steps_.back().code < std::numeric_limits<int>::max())
        ++steps_.back().code;
    else
        steps_.push_back({Kind::Tick, 1, 0, 0.0});
}

void ReplayRecorder::begin(int menuIndex, ReplayStart start) {
    steps_.clear();
    menuIndex_ = menuIndex;
    start_ = std::move(start);
    recording_ = true;
}

std::string ReplayRecorder::finish() {
    recording_ = false;
    std::string script;
    const auto line = [&](const std::string& text) { script += text + '\n'; };
    const auto draws = [&](std::size_t from) {
        std::string values;
        for (std::size_t at = from; at < steps_.size() && !isEvent(steps_[at].kind); ++at)
            if (steps_[at].kind == Kind::Draw) values += ' ' + drawText(steps_[at].draw);
        if (!values.empty()) line("rand" + values);
    };
    // The draws of an event are queued before it: once it has opened a
    // Yes/No box, only the answer may come.
    draws(0);
    // From a fresh start at the menu's first position: the title the menu
    // showed last (the game windows show it too; a player quick enough
    // starts a game before the menu has shown the title of its position),
    // then the game's position, what earlier games left, and X.
    const int shownPosition = positionOfTitle(start_.dispText).value_or(menuIndex_);
    menuSteps(script, 0, shownPosition);
    line("tick " + std::to_string(menuTicksBeforeGame));
    menuSteps(script, shownPosition, menuIndex_);
    for (const std::string& set : startLines(start_)) line(set);
    line("up x");
    std::size_t at = 0;
    while (at < steps_.size() && !isEvent(steps_[at].kind)) ++at;
    for (; at < steps_.size(); ++at) {
        const Step& step = steps_[at];
        switch (step.kind) {
            case Kind::Tick: {
                // Only the last of ticks in a row can have draws or answers
                // after it; a script's command holds a limited number of them.
                int ticks = step.code;
                for (; ticks > scriptTickLimit; ticks -= scriptTickLimit)
                    line("tick " + std::to_string(scriptTickLimit));
                draws(at + 1);
                line(ticks == 1 ? "tick" : "tick " + std::to_string(ticks));
                break;
            }
            case Kind::Down:
                draws(at + 1);
                line("down " + codeName(step.code, step.shift));
                break;
            case Kind::Press:
                draws(at + 1);
                line("press " + characterName(step.code));
                break;
            case Kind::Up:
                draws(at + 1);
                line("up " + codeName(step.code, step.shift));
                break;
            case Kind::Close:
                draws(at + 1);
                line("close");
                break;
            case Kind::Yes:
                line("yes");
                break;
            case Kind::No:
                line("no");
                break;
            case Kind::Draw:
                break;  // queued before its event
        }
    }
    steps_.clear();
    return script;
}

std::string replayFileText(const HistoryEntry& entry) {
    std::string text = "# yubisaki replay " + std::to_string(entry.number) + "\n";
    // entry.game must be a game number, because its title is looked up in the game table.
    text += "# game " + std::to_string(entry.game) + " " + std::string(gameOf(entry.game).catalogue.title) + "\n";
    text += "# played " + entry.when + "\n";
    text += "# record-before " + entry.recordBefore.text() + "\n";
    if (entry.brokenOff)
        text += "# broken off\n";
    else
        text += "# result " + entry.result.text() + (entry.record ? " record" : "") + "\n";
    return text + entry.replay;
}

namespace {
// What a line of a replay is to the driver that plays it.
enum class ReplayLineKind : std::uint8_t { Blank, Tick, Event, Answer, Draws, Setting, Fault, End };
struct ReplayLine {
    ReplayLineKind kind = ReplayLineKind::End;
    ScriptCommand command;
    std::string_view text;
    std::string reason;  // of a fault, in Japanese
};

ReplayLine readReplayLine(std::string_view script, std::size_t& at) {
    ReplayLine read;
    const LineRead line = nextScriptLine(script, at, read.text);
    if (line == LineRead::End) return read;
    if (line == LineRead::TooLong) {
        read.kind = ReplayLineKind::Fault;
        read.reason = lineTooLong(read.text).reason();
        return read;
    }
    ScriptLine parsed = parseScriptLine(read.text);
    if (std::holds_alternative<BlankLine>(parsed)) {
        read.kind = ReplayLineKind::Blank;
    } else if (const auto* wrong = std::get_if<ScriptError>(&parsed)) {
        read.kind = ReplayLineKind::Fault;
        read.reason = wrong->reason();
    } else {
        read.command = std::move(std::get<ScriptCommand>(parsed));
        switch (read.command.verb) {
            case Verb::Tick:
                read.kind = ReplayLineKind::Tick;
                break;
            case Verb::Key:
            case Verb::Down:
            case Verb::Press:
            case Verb::Up:
            case Verb::Hold:
            case Verb::Close:
                read.kind = ReplayLineKind::Event;
                break;
            case Verb::Yes:
            case Verb::No:
                read.kind = ReplayLineKind::Answer;
                break;
            case Verb::Rand:
                read.kind = ReplayLineKind::Draws;
                break;
            case Verb::Set:
                read.kind = ReplayLineKind::Setting;
                break;
            case Verb::Wait:
            case Verb::State:
            case Verb::Sync:
            case Verb::Board:
                // A replay keeps the pace its ticks give, and prints nothing of its own.
                read.kind = ReplayLineKind::Fault;
                read.reason = localized("再生では使えない命令です");
                break;
        }
    }
    return read;
}

// What a message quotes of a line: its start, cut at a character, with
// nothing that a terminal would take for a control.
std::string quotedLine(std::string_view text) {
    constexpr std::size_t longest = 64;
    std::size_t size = std::min(text.size(), longest);
    while (size > 0 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    std::string quoted(text.substr(0, size));
    for (char& c : quoted)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (size < text.size()) quoted += "...";
    return quoted;
}

// The number a comment's value starts with.
bool leadingNumber(const std::string& text, int& value) {
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc{};
}
}  // namespace

std::string ReplayFault::told() const {
    return std::to_string(line) + localized("行目は再生できません（") + reason + localized("）: ") + text;
}

namespace {
// What a comment line says of the game, into `file`; true for one that says
// what earlier games left, as files written before the `set` lines did.
bool noteComment(ReplayFile& file, std::string_view text) {
    const std::vector<std::string_view> words = wordsOf(text.substr(1));
    const std::string_view name = words.empty() ? std::string_view() : words[0];
    const std::string value(words.size() > 1 ? words[1] : std::string_view());
    if (name == "game") {
        int game = 0;
        if (leadingNumber(value, game) && isGameNumber(game)) file.game = game;
    } else if (name == "record-before") {
        file.recordBefore = Fixed4::parse(value);
    } else if (name == "start-disp-text") {
        // A file saved with Windows line ends keeps the title without its carriage return.
        if (text.ends_with('\r')) text.remove_suffix(1);
        const std::size_t after = text.find("start-disp-text ");
        file.start.dispText = std::string(text.substr(after + std::string_view("start-disp-text ").size()));
        return true;
    } else if (name == "start-tick-count") {
        leadingNumber(value, file.start.tickCount);
        return true;
    }
    return false;
}

bool isTheGamesX(const ReplayLine& read) {
    return read.kind == ReplayLineKind::Event && read.command.verb == Verb::Up && read.command.key.code == 'X';
}
}  // namespace

ReplayFile parseReplayFile(std::string text) {
    ReplayFile file{0, std::nullopt, {}, std::move(text), std::nullopt};
    const std::string_view script = file.script;
    std::size_t at = 0;
    bool setLines = false;
    bool startComments = false;
    std::optional<std::size_t> firstX;  // where the line of the game's X starts
    for (int number = 1;; ++number) {
        const std::size_t lineStart = at;
        const ReplayLine read = readReplayLine(script, at);
        if (read.kind == ReplayLineKind::End) break;
        if (!firstX && isTheGamesX(read)) firstX = lineStart;
        std::optional<std::string> fault;
        if (read.kind == ReplayLineKind::Fault) fault = read.reason;
        if (read.kind == ReplayLineKind::Setting) {
            setLines = true;
            if (!noteStartLine(file.start, read.command.variable, read.command.values))
                fault = localized("ゲームの始めの状態にない変数か、その値ではありません");
        }
        if (fault && !file.fault) file.fault = ReplayFault{number, *fault, quotedLine(read.text)};
        if (read.kind == ReplayLineKind::Blank && read.text.starts_with('#'))
            startComments = noteComment(file, read.text) || startComments;
    }
    // A file written before the `set` lines says what earlier games left in
    // comments: the lines they stand for go in before its X, so that it
    // plays the same through --replay and piped to the protocol.
    if (startComments && !setLines && firstX) {
        std::string lines;
        for (const std::string& set : startLines(file.start)) lines += set + "\n";
        file.script.insert(*firstX, lines);
    }
    return file;
}

FoundReplay findReplay(const std::string& recordsPath, const std::string& which) {
    WindowlessPlatform files;
    return findReplay(files, recordsPath, which);
}

FoundReplay findReplay(Platform& files, const std::string& recordsPath, const std::string& which) {
    int number = 0;
    const bool isNumber = !which.empty() && std::from_chars(which.data(), which.data() + which.size(), number).ptr ==
                                                which.data() + which.size();
    if (!isNumber) {
        FileContents contents = files.readFile(which, replayFileLimit);
        if (contents.missing) return {std::nullopt, localized("再生ファイルがありません: ") + which};
        if (contents.error)
            return {std::nullopt, localized("再生ファイルを読めません: ") + which + localized("（") + *contents.error +
                                      localized("）")};
        ReplayFile file = parseReplayFile(std::move(contents.text));
        if (file.fault)
            return {std::nullopt, localized("再生ファイル ") + which + localized(" の") + file.fault->told()};
        return {std::move(file), ""};
    }
    const std::string path = historyPathFor(recordsPath);
    // Only the entry asked for is kept, however long the history.
    std::optional<HistoryEntry> found;
    const HistoryRead read = readHistory(files, path, true, [&](HistoryEntry&& entry) {
        if (entry.number == number) found = std::move(entry);
    });
    if (read.error)
        return {std::nullopt, localized("履歴を読めません: ") + path + localized("（") + *read.error + localized("）")};
    if (!found)
        return {std::nullopt, localized("履歴に") + which + localized("番のゲームはありません（") +
                                  std::to_string(read.entries) + localized("番まであります）。")};
    const HistoryEntry& entry = *found;
    if (entry.replay.empty())
        return {std::nullopt,
                which + localized("番のゲームの再生はもう残っていません。記録を出したゲームと、各ゲームの最近") +
                    std::to_string(replaysKeptPerGame) + localized("回の再生が残ります。")};
    ReplayFile file = parseReplayFile(replayFileText(entry));
    if (file.fault) return {std::nullopt, which + localized("番のゲームの再生の") + file.fault->told()};
    return {std::move(file), ""};
}

// Only the game being replayed gets its old record, so that its result is judged as it was then;
// the others stand at their defaults.
RecordTable replayRecords(int game, std::optional<Fixed4> recordBefore) {
    RecordTable records = defaultRecords();
    if (isGameNumber(game) && recordBefore) records(game) = *recordBefore;
    return records;
}

ReplayDriver::ReplayDriver(Program& program, std::string_view script, Clock clock)
    : program_(program), clock_(std::move(clock)), script_(script) {
    lastTick_ = clock_();
    startGap();
}

bool ReplayDriver::finished() const { return playedOut_ || program_.ended(); }

void ReplayDriver::noteFault(int line, std::string_view what) {
    if (faults_.size() < faultsKept)
        faults_.push_back(std::to_string(line) + ": " + quotedLine(what));
    else if (faults_.size() == faultsKept)
        faults_.push_back("and more lines, not told");
}

bool ReplayDriver::readStep() {
    for (;;) {
        ReplayLine read = readReplayLine(script_, cursor_.at);
        if (read.kind == ReplayLineKind::End) return false;
        ++cursor_.line;
        switch (read.kind) {
            case ReplayLineKind::Tick:
                ticksLeft_ = read.command.count;
                [[fallthrough]];
            case ReplayLineKind::Event:
                step_ = std::move(read.command);
                stepLine_ = cursor_.line;
                return true;
            case ReplayLineKind::Draws:
                if (!program_.forceDraws(read.command.draws)) noteFault(cursor_.line, read.text);
                break;
            case ReplayLineKind::Setting:
                // What earlier games left, set as the protocol sets it, at the menu before the game's X.
                if (setStartValue(program_, read.command.variable, read.command.values))
                    noteFault(cursor_.line, read.text);
                break;
            case ReplayLineKind::Fault:
                noteFault(cursor_.line, read.text);
                break;
            default:
                break;  // a blank line, or an answer with no box before it: nothing to answer
        }
    }
}

void ReplayDriver::takeAnswers() {
    for (;;) {
        Cursor after = cursor_;
        const ReplayLine read = readReplayLine(script_, after.at);
        ++after.line;
        if (read.kind == ReplayLineKind::Answer)
            program_.forceAnswer(read.command.verb == Verb::Yes ? answerYes : answerNo);
        else if (read.kind == ReplayLineKind::Fault)
            noteFault(after.line, read.text);
        else if (read.kind != ReplayLineKind::Blank)
            return;
        cursor_ = after;
    }
}

std::optional<WindowId> ReplayDriver::tickingWindow() const {
    // A game window's timer first: the menu's runs only between games.
    for (WindowId window : program_.gameWindows())
        if (program_.timerInterval(window) > 0) return window;
    if (program_.timerInterval(menuWindow) > 0) return menuWindow;
    return std::nullopt;
}

int ReplayDriver::interval() const {
    const auto window = tickingWindow();
    // With no timer running, 100 ms serves as the pace, so keys still have a due time.
    return window ? program_.timerInterval(*window) : 100;
}

void ReplayDriver::startGap() {
    gapKeys_ = 0;
    gapDone_ = 0;
    if (step_) return;  // more ticks of the same command come first
    // Read ahead to the next tick, without playing what is read.
    for (std::size_t at = cursor_.at;;) {
        const ReplayLine read = readReplayLine(script_, at);
        if (read.kind == ReplayLineKind::End || read.kind == ReplayLineKind::Tick) return;
        if (read.kind == ReplayLineKind::Event) ++gapKeys_;
    }
}

std::int64_t ReplayDriver::dueOf(const ScriptCommand& step) const {
    if (step.verb == Verb::Tick) return lastTick_ + interval();
    return lastTick_ + static_cast<std::int64_t>(interval()) * (gapDone_ + 1) / (gapKeys_ + 1);
}

std::optional<std::int64_t> ReplayDriver::advance() {
    while (!finished()) {
        if (!step_ && !readStep()) {
            playedOut_ = true;
            break;
        }
        const std::int64_t due = dueOf(*step_);
        if (clock_() < due) return due;
        const bool tick = step_->verb == Verb::Tick;
        if (tick && !tickingWindow()) {
            // No tick of this command can find a timer: nothing else runs meanwhile.
            noteFault(stepLine_, "a tick with no timer running");
            ticksLeft_ = 1;
        }
        const ScriptCommand step = *step_;
        // The answers to the boxes the step opens come right after it: after
        // the last tick of a command.
        if (!tick || --ticksLeft_ == 0) {
            step_.reset();
            takeAnswers();
        }
        deliver(step);
        // Time spent in a box does not count, so the rest keeps its pace.
        const std::int64_t late = clock_() - due;
        if (tick) {
            lastTick_ = due;
            startGap();
        } else {
            ++gapDone_;
        }
        if (late > interval()) lastTick_ += late;
    }
    return std::nullopt;
}

void ReplayDriver::deliver(const ScriptCommand& step) {
    if (step.verb == Verb::Tick) {
        if (const auto window = tickingWindow()) program_.tick(*window);
        return;
    }
    const auto window = program_.activeWindow();
    if (!window) return;
    switch (step.verb) {
        case Verb::Down:
            program_.keyDown(*window, *step.key.code, step.key.shift);
            break;
        case Verb::Press:
            program_.keyPress(*window, *step.key.character);
            break;
        case Verb::Up:
            program_.keyUp(*window, *step.key.code, step.key.shift);
            break;
        case Verb::Key:
            program_.keystroke(*window, step.key);
            break;
        case Verb::Hold:
            program_.keystroke(*window, step.key, step.count);
            break;
        case Verb::Close:
            program_.closeBox(*window);
            break;
        default:
            break;
    }
}

}  // namespace yubisaki
