// replay.cpp: the recorded steps written as a protocol script, replay files, and the driver that plays a script back.
#include "shell/replay.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "shell/catalogue.h"
#include "shell/history.h"
#include "shell/program.h"
#include "shell/records.h"

namespace yubisaki {

namespace {
// Ticks the menu shows the chosen title for, before the game starts.
constexpr int menuTicksBeforeGame = 5;

// The shortest text that reads back as the same number. (Not to_chars: the
// browser build's C++ library has no floating-point to_chars.)
std::string drawText(double value) {
    char text[32];
    for (int precision = 1;; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (precision >= 17 || std::strtod(text, nullptr) == value) return text;
    }
}

// The name of a key code for `down` and `up`: a letter's case carries the
// shift state; any other key goes by its code.
std::string codeName(int code, int shift) {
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
    return std::nullopt;
}
}  // namespace

void ReplayRecorder::begin(int menuIndex, std::string dispText, int tickCount) {
    steps_.clear();
    menuIndex_ = menuIndex;
    dispText_ = std::move(dispText);
    tickCount_ = tickCount;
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
    // then the game's position, and X.
    const std::optional<int> titlePosition = positionOfTitle(dispText_);
    line("# start-disp-text " + dispText_);
    line("# start-tick-count " + std::to_string(tickCount_));
    const int shownPosition = titlePosition.value_or(menuIndex_);
    menuSteps(script, 0, shownPosition);
    line("tick " + std::to_string(menuTicksBeforeGame));
    menuSteps(script, shownPosition, menuIndex_);
    line("up x");
    std::size_t at = 0;
    while (at < steps_.size() && !isEvent(steps_[at].kind)) ++at;
    for (; at < steps_.size(); ++at) {
        const Step& step = steps_[at];
        switch (step.kind) {
            case Kind::Tick: {
                // Ticks with nothing between them go as one command; only the
                // last of them can have draws or answers after it.
                std::size_t ticks = 1;
                while (at + ticks < steps_.size() && steps_[at + ticks].kind == Kind::Tick) ++ticks;
                at += ticks - 1;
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
    text += "# game " + std::to_string(entry.game) + " " + std::string(gameOf(entry.game).catalogue.title) + "\n";
    text += "# played " + entry.when + "\n";
    text += "# record-before " + entry.recordBefore.text() + "\n";
    if (entry.brokenOff)
        text += "# broken off\n";
    else
        text += "# result " + entry.result.text() + (entry.record ? " record" : "") + "\n";
    return text + entry.replay;
}

ReplayFile parseReplayFile(std::string_view text) {
    ReplayFile file{0, std::nullopt, {}, std::string(text)};
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '#') continue;
        std::istringstream words(line.substr(1));
        std::string name, value;
        words >> name >> value;
        if (name == "game") {
            int game = 0;
            if (std::from_chars(value.data(), value.data() + value.size(), game).ec == std::errc{} &&
                isGameNumber(game))
                file.game = game;
        } else if (name == "record-before") {
            file.recordBefore = Fixed4::parse(value);
        } else if (name == "start-disp-text") {
            const std::size_t at = line.find("start-disp-text ");
            file.start.dispText = line.substr(at + std::string_view("start-disp-text ").size());
        } else if (name == "start-tick-count") {
            std::from_chars(value.data(), value.data() + value.size(), file.start.tickCount);
        }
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
        const FileContents contents = files.readFile(which, historyFileLimit);
        if (contents.missing) return {std::nullopt, "再生ファイルがありません: " + which};
        if (contents.error) return {std::nullopt, "再生ファイルを読めません: " + which + "（" + *contents.error + "）"};
        return {parseReplayFile(contents.text), ""};
    }
    const std::string path = historyPathFor(recordsPath);
    const History history = readHistory(files, path);
    if (history.error) return {std::nullopt, "履歴を読めません: " + path + "（" + *history.error + "）"};
    if (number < 1 || number > static_cast<int>(history.entries.size()))
        return {std::nullopt, "履歴に" + which + "番のゲームはありません（" + std::to_string(history.entries.size()) +
                                  "番まであります）。"};
    const HistoryEntry& entry = history.entries[static_cast<std::size_t>(number - 1)];
    if (entry.replay.empty())
        return {std::nullopt, which + "番のゲームの再生はもう残っていません。記録を出したゲームと、各ゲームの最近" +
                                  std::to_string(replaysKeptPerGame) + "回の再生が残ります。"};
    return {parseReplayFile(replayFileText(entry)), ""};
}

RecordTable replayRecords(int game, std::optional<Fixed4> recordBefore) {
    RecordTable records = defaultRecords();
    if (isGameNumber(game) && recordBefore) records(game) = *recordBefore;
    return records;
}

ReplayDriver::ReplayDriver(Program& program, std::string_view script, Clock clock)
    : program_(program), clock_(std::move(clock)) {
    parse(script);
    lastTick_ = clock_();
    startGap();
}

void ReplayDriver::parse(std::string_view script) {
    std::istringstream lines{std::string(script)};
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::istringstream words(line);
        std::string name;
        if (!(words >> name) || name[0] == '#') continue;
        std::vector<std::string> arguments;
        for (std::string word; words >> word;) arguments.push_back(word);
        const auto fault = [&] { faults_.push_back(std::to_string(number) + ": " + line); };
        const auto count = [&](std::size_t at, int& value) {
            return arguments.size() > at &&
                   std::from_chars(arguments[at].data(), arguments[at].data() + arguments[at].size(), value).ec ==
                       std::errc{} &&
                   value >= 1;
        };
        if (name == "tick" && arguments.size() <= 1) {
            int ticks = 1;
            if (!arguments.empty() && !count(0, ticks)) {
                fault();
                continue;
            }
            for (int tick = 0; tick < ticks; ++tick) steps_.push_back({Kind::Tick});
        } else if ((name == "down" || name == "press" || name == "up" || name == "key" || name == "hold") &&
                   arguments.size() == (name == "hold" ? 2u : 1u)) {
            const auto key = keyFromName(arguments[0]);
            int downs = 1;
            if (!key || (name == "hold" && !count(1, downs)) || (name == "press" && !key->character) ||
                ((name == "down" || name == "up") && !key->code)) {
                fault();
                continue;
            }
            const Kind kind = name == "down"    ? Kind::Down
                              : name == "press" ? Kind::Press
                              : name == "up"    ? Kind::Up
                                                : Kind::Key;
            steps_.push_back({kind, *key, downs});
        } else if ((name == "close" || name == "yes" || name == "no") && arguments.empty()) {
            steps_.push_back({name == "close" ? Kind::Close : name == "yes" ? Kind::Yes : Kind::No});
        } else if (name == "rand" && !arguments.empty()) {
            Step step{Kind::Rand};
            for (const std::string& text : arguments) {
                double value = -1;
                std::istringstream reader(text);
                if (!(reader >> value) || !reader.eof() || !(value >= 0.0 && value < 1.0)) break;
                step.draws.push_back(value);
            }
            if (step.draws.size() != arguments.size()) {
                fault();
                continue;
            }
            steps_.push_back(std::move(step));
        } else {
            fault();
        }
    }
}

bool ReplayDriver::finished() const { return next_ >= steps_.size() || program_.ended(); }

std::optional<WindowId> ReplayDriver::tickingWindow() const {
    // A game window's timer first: the menu's runs only between games.
    for (WindowId window : allWindows)
        if (window != WindowId::Fmain && program_.timerInterval(window) > 0) return window;
    if (program_.timerInterval(WindowId::Fmain) > 0) return WindowId::Fmain;
    return std::nullopt;
}

int ReplayDriver::interval() const {
    const auto window = tickingWindow();
    return window ? program_.timerInterval(*window) : 100;
}

void ReplayDriver::startGap() {
    gapKeys_ = 0;
    gapDone_ = 0;
    for (std::size_t at = next_; at < steps_.size() && steps_[at].kind != Kind::Tick; ++at)
        if (!isAnswer(steps_[at].kind) && steps_[at].kind != Kind::Rand) ++gapKeys_;
}

std::int64_t ReplayDriver::dueOf(const Step& step) const {
    if (step.kind == Kind::Tick) return lastTick_ + interval();
    return lastTick_ + static_cast<std::int64_t>(interval()) * (gapDone_ + 1) / (gapKeys_ + 1);
}

std::optional<std::int64_t> ReplayDriver::advance() {
    while (!finished()) {
        const Step& step = steps_[next_];
        if (step.kind == Kind::Rand) {
            for (double value : step.draws) program_.forceDraw(value);
            ++next_;
            continue;
        }
        if (isAnswer(step.kind)) {
            ++next_;  // an answer with no box before it: nothing to answer
            continue;
        }
        const std::int64_t due = dueOf(step);
        if (clock_() < due) return due;
        // The answers to the boxes this step opens come right after it.
        for (std::size_t at = next_ + 1; at < steps_.size() && isAnswer(steps_[at].kind); ++at)
            program_.forceAnswer(steps_[at].kind == Kind::Yes ? answerYes : answerNo);
        ++next_;
        deliver(step);
        // Time spent in a box does not count, so the rest keeps its pace.
        const std::int64_t late = clock_() - due;
        if (step.kind == Kind::Tick) {
            lastTick_ = due;
            startGap();
        } else {
            ++gapDone_;
        }
        if (late > interval()) lastTick_ += late;
    }
    return std::nullopt;
}

void ReplayDriver::deliver(const Step& step) {
    if (step.kind == Kind::Tick) {
        if (const auto window = tickingWindow())
            program_.tick(*window);
        else
            faults_.push_back("a tick with no timer running");
        return;
    }
    const auto window = program_.activeWindow();
    if (!window) return;
    switch (step.kind) {
        case Kind::Down:
            program_.keyDown(*window, *step.key.code, step.key.shift);
            break;
        case Kind::Press:
            program_.keyPress(*window, *step.key.character);
            break;
        case Kind::Up:
            program_.keyUp(*window, *step.key.code, step.key.shift);
            break;
        case Kind::Key:
            program_.keystroke(*window, step.key, step.downs);
            break;
        case Kind::Close:
            program_.closeBox(*window);
            break;
        default:
            break;
    }
}

}  // namespace yubisaki
