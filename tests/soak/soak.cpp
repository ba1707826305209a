// soak.cpp: hours of random play through the menu and all 33 games, checking after every event what must always hold.
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "games/game_windows.h"
#include "core/keys.h"
#include "shell/catalogue.h"
#include "shell/m1.h"
#include "shell/program.h"
#include "shell/records.h"
#include "soak/soak_platform.h"

namespace yubisaki::soak {
namespace {

constexpr std::string_view endMessage = "そこまでーーーー！";
constexpr std::string_view quitQuestion = "ゲームを終了しますか？";
constexpr std::string_view saveQuestion = "ゲームをセーブして終了しますか？";

// The record rules once more, written from the rule table rather than
// taken from the code under test, so that the soak can judge it.
bool replacesRecord(int game, Fixed4 score, Fixed4 record, Fixed4 timeLeft) {
    if (game >= 15 && game <= 18) return score < record;
    if (game >= 21 && game <= 23) return score < record && score > 0;
    if (game == 24 || game == 26 || game == 32) return score > 0;
    if (game == 33) return score > timeLeft;
    return score > record;
}
bool keepsBest(int game) { return game < 24 || game == 25 || (game >= 27 && game <= 31); }

struct Options {
    double hours = 3;
    std::uint64_t seed = 1;
    double gameMinutes = 10;  // a game still running after this long is closed
};

struct GameCoverage {
    std::uint64_t started = 0, finished = 0, brokenOff = 0, tooLong = 0, newRecords = 0;
};

// What ResultShow found when it opened its end message.
struct EndSeen {
    int game;
    Fixed4 score, timeLeft, record;
    std::size_t boxIndex;  // among the boxes of the event
};

struct NamedKey {
    std::string_view name;
    Key key;
};

NamedKey named(std::string_view name) { return {name, *keyFromName(name)}; }

// The same key in its several forms: lower case, upper case, and the key
// whose code is the character code of the lower-case letter.
const std::array<NamedKey, 3> keysC{named("c"), named("C"), named("NUM3")};
const std::array<NamedKey, 3> keysZ{named("z"), named("Z"), named("F11")};
const std::array<NamedKey, 3> keysX{named("x"), named("X"), named("F9")};
const std::array<NamedKey, 12> otherKeys{named("a"),     named("Q"),        named("5"),        named("SPACE"),
                                         named("ENTER"), named("ESC"),      named("LEFT"),     named("TAB"),
                                         named("vk:0"),  named("vk:65535"), named("ch:12354"), named("ch:0")};

class Soak {
public:
    explicit Soak(const Options& options)
        : options_(options),
          dice_(options.seed),
          folder_(std::filesystem::temp_directory_path() /
                  ("yubisaki-soak-" + std::to_string(::getpid()) + "-" + std::to_string(options.seed))),
          recordsPath_((folder_ / "ゆびさき帳 .Txt").string()) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    ~Soak() {
        program_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    int run();

private:
    M1& m() { return program_->m1(); }
    template <typename Weights>
    std::size_t pick(const Weights& weights) {
        return std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(dice_);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(dice_); }
    template <typename Keys>
    const NamedKey& anyOf(const Keys& keys) {
        return keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(dice_)];
    }

    void startProgram();
    void step();
    void menuEvent();
    void gameEvent();
    void deliver(const std::string& label, auto&& event);
    void tick();
    void keystroke(const NamedKey& key, int repeats);
    void loneKey(const NamedKey& key);
    void closeBox();
    void strayTick();

    void insideBox(const Box& box);
    bool answerQuestion(const Box& box);
    void droppedEvent();
    void afterEvent();
    void checkWindows();
    void checkEnd(const EndSeen& end);
    std::string state();
    std::string name(WindowId window) const { return std::string(program_->windowName(window)); }
    [[noreturn]] void fail(const std::string& what);
    void report() const;

    Options options_;
    std::mt19937_64 dice_;
    std::filesystem::path folder_;
    std::string recordsPath_;
    std::unique_ptr<SoakPlatform> platform_;
    std::unique_ptr<Program> program_;

    std::int64_t virtualMs_ = 0;
    std::uint64_t events_ = 0, ticks_ = 0, keys_ = 0, closes_ = 0, dropped_ = 0, programs_ = 0;
    std::uint64_t quitsSaved_ = 0, quitsUnsaved_ = 0, boxes_ = 0, draws_ = 0, saves_ = 0;
    std::array<GameCoverage, gameCount + 1> games_{};
    std::deque<std::string> recent_;  // the last events, for a failure report
    std::string label_;

    // The event being delivered.
    std::optional<EndSeen> end_;
    std::optional<bool> lastAnswer_;  // of the quit or save question
    bool insideDropped_ = false;
    // The game being played, from the menu's X to the menu's return.
    int session_ = 0;
    std::int64_t sessionStart_ = 0;
    bool sessionEnded_ = false;
    int menuTarget_ = -1;
    std::optional<RecordTable> saved_;  // what the records file holds
};

int Soak::run() {
    startProgram();
    const auto until = static_cast<std::int64_t>(options_.hours * 3600.0 * 1000.0);
    while (virtualMs_ < until) step();
    for (int game = 1; game <= gameCount; ++game)
        if (games_[static_cast<std::size_t>(game)].started == 0)
            fail("game " + std::to_string(game) + " was never started");
    report();
    return 0;
}

void Soak::startProgram() {
    program_.reset();
    platform_ = std::make_unique<SoakPlatform>(dice_);
    platform_->onBox = [this](const Box& box) { insideBox(box); };
    platform_->sayYes = [this](const Box& box) { return answerQuestion(box); };
    platform_->fault = [this](const std::string& what) { fail(what); };
    platform_->nameOf = [this](WindowId window) { return name(window); };
    program_ = std::make_unique<Program>(*platform_, ProgramOptions{recordsPath_, gameFamilies()});
    ++programs_;
    label_ = "start";
    recent_.push_back("start of program " + std::to_string(programs_));
    program_->start();
    afterEvent();
    // A record saved by the last program is there again; none is lost.
    if (!saved_) saved_ = platform_->written;
    if (!saved_ || !(m().Records == *saved_)) fail("the records loaded at start are not the records last saved");
}

void Soak::step() {
    if (program_->ended()) {
        if (lastAnswer_.value_or(false))
            ++quitsSaved_;
        else
            ++quitsUnsaved_;
        startProgram();
        return;
    }
    if (m().GameNo == 0)
        menuEvent();
    else
        gameEvent();
}

void Soak::menuEvent() {
    if (menuTarget_ < 0) {
        // The game played least so far, now and then the quit position.
        menuTarget_ = 1;
        for (int game = 2; game <= gameCount; ++game)
            if (games_[static_cast<std::size_t>(game)].started < games_[static_cast<std::size_t>(menuTarget_)].started)
                menuTarget_ = game;
        if (chance(0.03)) menuTarget_ = 0;
    }
    constexpr std::array<double, 5> weights{25, 66, 4, 4, 0.2};  // tick, walk, other key, stray, close
    switch (pick(weights)) {
        case 0:
            return tick();
        case 1: {
            const int at = m().MenuIndex;
            if (at == menuTarget_) {
                menuTarget_ = -1;
                return keystroke(anyOf(keysX), 1);
            }
            const int forward = (menuTarget_ - at + 34) % 34;
            return keystroke(forward <= 17 ? anyOf(keysC) : anyOf(keysZ), 1);
        }
        case 2:
            return chance(0.5) ? keystroke(anyOf(otherKeys), 1) : loneKey(anyOf(otherKeys));
        case 3:
            return strayTick();
        default:
            return closeBox();
    }
}

void Soak::gameEvent() {
    const int game = session_;
    const double limit = options_.gameMinutes * (game == gameCount ? 3 : 1) * 60'000;
    if (static_cast<double>(virtualMs_ - sessionStart_) > limit) {
        ++games_[static_cast<std::size_t>(game)].tooLong;
        return closeBox();
    }
    // tick, keystroke, held key, lone down/press/up of Z X C, other key, stray tick, close box
    // Baseball runs thousands of events to its end, so its close box comes up less often.
    const std::array<double, 7> weights{55, 30, 4, 6, 3, 1, game == gameCount ? 0.001 : 0.01};
    const auto gameKey = [&]() -> const NamedKey& {
        const std::size_t which = std::uniform_int_distribution<std::size_t>(0, 2)(dice_);
        return which == 0 ? anyOf(keysZ) : which == 1 ? anyOf(keysX) : anyOf(keysC);
    };
    switch (pick(weights)) {
        case 0:
            return tick();
        case 1:
            return keystroke(gameKey(), 1);
        case 2:
            return keystroke(gameKey(), std::uniform_int_distribution<int>(2, 30)(dice_));
        case 3:
            return loneKey(gameKey());
        case 4:
            return chance(0.5) ? keystroke(anyOf(otherKeys), 1) : loneKey(anyOf(otherKeys));
        case 5:
            return strayTick();
        default:
            ++games_[static_cast<std::size_t>(game)].brokenOff;
            return closeBox();
    }
}

void Soak::deliver(const std::string& label, auto&& event) {
    label_ = label;
    recent_.push_back(std::to_string(events_) + " t=" + std::to_string(virtualMs_) + " " + label);
    if (recent_.size() > 40) recent_.pop_front();
    ++events_;
    end_.reset();
    lastAnswer_.reset();
    platform_->eventBoxes.clear();
    const RecordTable before = program_->m1().Records;
    const int gameBefore = program_->m1().GameNo;
    event();
    if (end_) {
        checkEnd(*end_);
    } else if (!program_->ended() && !(m().Records == before)) {
        fail("a record changed with no game ending");
    }
    if (!program_->ended() && gameBefore == 0 && m().GameNo != 0) {
        session_ = m().GameNo;
        sessionStart_ = virtualMs_;
        sessionEnded_ = false;
        ++games_[static_cast<std::size_t>(session_)].started;
    }
    afterEvent();
}

void Soak::tick() {
    for (WindowId window : program_->windows()) {
        const int interval = platform_->timer(window);
        if (interval <= 0) continue;
        ++ticks_;
        virtualMs_ += interval;
        return deliver("tick " + name(window), [&] { program_->tick(window); });
    }
    fail("no timer runs");
}

void Soak::keystroke(const NamedKey& key, int repeats) {
    const auto window = platform_->activeWindow();
    if (!window) fail("no window is active");
    ++keys_;
    const std::string label = (repeats > 1 ? "hold " : "key ") + std::string(key.name) +
                              (repeats > 1 ? " " + std::to_string(repeats) : "") + " on " + name(*window);
    deliver(label, [&] { program_->keystroke(*window, key.key, repeats); });
}

void Soak::loneKey(const NamedKey& key) {
    const auto window = platform_->activeWindow();
    if (!window) fail("no window is active");
    ++keys_;
    const std::size_t kind = std::uniform_int_distribution<std::size_t>(0, 2)(dice_);
    constexpr std::array<std::string_view, 3> kinds{"down", "press", "up"};
    deliver(std::string(kinds[kind]) + " " + std::string(key.name) + " on " + name(*window), [&] {
        if (kind == 0 && key.key.code) program_->keyDown(*window, *key.key.code, key.key.shift);
        if (kind == 1 && key.key.character) program_->keyPress(*window, *key.key.character);
        if (kind == 2 && key.key.code) program_->keyUp(*window, *key.key.code, key.key.shift);
    });
}

void Soak::closeBox() {
    const auto window = platform_->activeWindow();
    if (!window) fail("no window is active");
    ++closes_;
    deliver("close " + name(*window), [&] { program_->closeBox(*window); });
}

// A tick for a window whose timer is stopped: the window system never
// sends one, and the program must ignore it.
void Soak::strayTick() {
    std::vector<WindowId> stopped;
    for (WindowId window : program_->windows())
        if (platform_->timer(window) == 0) stopped.push_back(window);
    const WindowId window = stopped[std::uniform_int_distribution<std::size_t>(0, stopped.size() - 1)(dice_)];
    const std::string before = state();
    deliver("stray tick " + name(window), [&] { program_->tick(window); });
    if (state() != before) fail("a tick for a window whose timer is stopped changed something");
}

void Soak::insideBox(const Box& box) {
    ++boxes_;
    if (insideDropped_) fail("a box opened during an event that should have been dropped");
    if (box.text == endMessage && box.title == std::optional<std::string>("終了")) {
        if (end_ || sessionEnded_) fail("ResultShow entered twice in one game");
        if (m().GameState != 2)
            fail("ResultShow entered while no game runs (GameState " + std::to_string(m().GameState) + ")");
        const int game = m().GameNo;
        if (game < 1 || game > gameCount) fail("ResultShow entered with GameNo " + std::to_string(game));
        end_ = EndSeen{game, m().Score, m().TimeLeft, m().Records(game), platform_->eventBoxes.size() - 1};
        sessionEnded_ = true;
    }
    if (chance(0.3)) droppedEvent();
}

bool Soak::answerQuestion(const Box& box) {
    bool yes = chance(0.5);
    if (box.text == quitQuestion) yes = chance(0.25);
    if (box.text == quitQuestion || box.text == saveQuestion) lastAnswer_ = yes;
    recent_.push_back(std::string("  answer ") + (yes ? "yes" : "no"));
    return yes;
}

// While a box is open, nothing reaches any window: try one event and check that it changed nothing.
void Soak::droppedEvent() {
    const std::string before = state();
    const std::uint64_t captions = platform_->captionChanges;
    insideDropped_ = true;
    const WindowId window(std::uniform_int_distribution<std::size_t>(0, program_->windowCount() - 1)(dice_));
    const NamedKey& key = anyOf(keysX);
    switch (std::uniform_int_distribution<int>(0, 4)(dice_)) {
        case 0:
            program_->tick(window);
            break;
        case 1:
            program_->keyDown(window, *key.key.code, key.key.shift);
            break;
        case 2:
            program_->keyPress(window, *key.key.character);
            break;
        case 3:
            program_->keyUp(window, *key.key.code, key.key.shift);
            break;
        default:
            program_->closeBox(window);
            break;
    }
    insideDropped_ = false;
    ++dropped_;
    if (state() != before || platform_->captionChanges != captions)
        fail("an event delivered while a box was open was not dropped");
}

void Soak::afterEvent() {
    if (program_->ended()) {
        if (!platform_->quitCalled) fail("the program ended without quitting");
        if (lastAnswer_.value_or(false) && !(platform_->written && *platform_->written == m().Records))
            fail("quit with Yes, and the records file does not hold the records");
        if (platform_->written) saved_ = platform_->written;
        draws_ += platform_->draws;
        saves_ += platform_->saves;
        return;
    }
    if (platform_->written) saved_ = platform_->written;
    if (m().GameState < 0 || m().GameState > 2) fail("GameState is " + std::to_string(m().GameState));
    if (m().MenuIndex < 0 || m().MenuIndex > 33) fail("MenuIndex is " + std::to_string(m().MenuIndex));
    if (m().GameNo < 0 || m().GameNo > 33) fail("GameNo is " + std::to_string(m().GameNo));
    if (m().GameNo == 0 && m().GameState != 0) fail("at the menu with GameState " + std::to_string(m().GameState));
    if (m().GameNo != 0 && m().GameState == 0) fail("game " + std::to_string(m().GameNo) + " chosen with GameState 0");
    checkWindows();
}

// Exactly one window shows: the menu between games, the game's family window during one.
void Soak::checkWindows() {
    const int game = m().GameNo;
    const WindowId expected = game == 0 ? menuWindow : program_->familyWindow(game);
    for (WindowId window : program_->windows()) {
        const bool shouldShow = window == expected;
        if (platform_->shown(window) != shouldShow) fail(name(window) + (shouldShow ? " is not shown" : " is shown"));
        const int interval = platform_->timer(window);
        if (shouldShow ? interval <= 0 : interval != 0)
            fail("the timer of " + name(window) + " is at " + std::to_string(interval) + " ms");
    }
    if (platform_->activeWindow() != expected) fail("the active window is not " + name(expected));
    if (game == 0 && platform_->timer(menuWindow) != 100) fail("the menu timer is not at 100 ms");
}

// The end of a game: its messages in order, the record by its rule, the state reset.
void Soak::checkEnd(const EndSeen& end) {
    GameCoverage& coverage = games_[static_cast<std::size_t>(end.game)];
    ++coverage.finished;
    const std::vector<Box>& boxes = platform_->eventBoxes;
    const std::size_t result = end.boxIndex + 1;
    if (result >= boxes.size() || boxes[result].title != std::optional<std::string>("成績"))
        fail("the end message is not followed by the result message");
    const bool replaced = replacesRecord(end.game, end.score, end.record, end.timeLeft);
    std::optional<std::string> recordMessage;
    if (replaced)
        recordMessage = keepsBest(end.game) ? "新記録樹立！！！" : "今回の記録をセーブしました。";
    else if (keepsBest(end.game))
        recordMessage = "現在の最高記録は" + end.record.text() + "です｡";
    const bool shown = result + 1 < boxes.size() && boxes[result + 1].text == recordMessage.value_or("");
    if (recordMessage && !shown) fail("the record message is not \"" + *recordMessage + "\"");
    if (program_->ended()) return;
    const Fixed4 expected = replaced ? end.score : end.record;
    if (m().Records(end.game) != expected)
        fail("record of game " + std::to_string(end.game) + " is " + m().Records(end.game).text() +
             ", its rule gives " + expected.text() + " (score " + end.score.text() + ", TimeLeft " +
             end.timeLeft.text() + ")");
    if (replaced) ++coverage.newRecords;
    if (m().GameNo != 0 || m().GameState != 0 || m().Score != 0 || m().TimeLeft != 0)
        fail("after the end of a game the shared state is not reset and the menu is not back");
}

std::string Soak::state() {
    const M1& s = program_->m1();
    std::ostringstream out;
    out << "GameState " << s.GameState << ", MenuIndex " << s.MenuIndex << ", GameNo " << s.GameNo << ", DispText \""
        << s.DispText << "\", TimeLeft " << s.TimeLeft.text() << ", Score " << s.Score.text() << ", SubCount "
        << s.SubCount.text() << ", TickCount " << s.TickCount << ", RandVal " << s.RandVal << ", NumLeft " << s.NumLeft
        << ", NumRight " << s.NumRight << ", LoopIdx " << s.LoopIdx << ", LoopIdx2 " << s.LoopIdx2 << "\nCards";
    for (Int16 card : s.Cards) out << ' ' << card;
    out << ", Tiles";
    for (Int16 tile : s.Tiles) out << ' ' << tile;
    out << "\nRecords";
    for (const Fixed4& record : s.Records) out << ' ' << record.text();
    for (WindowId window : program_->windows()) {
        const auto own = program_->window(window).ownVariables();
        if (own.empty()) continue;
        out << '\n' << name(window) << ':';
        for (const OwnVariable& variable : own) {
            out << ' ' << variable.name << '=';
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, Fixed4>)
                        out << value.text();
                    else if constexpr (std::is_same_v<T, std::vector<int>> || std::is_same_v<T, std::vector<bool>>)
                        for (const auto element : value) out << element << ',';
                    else
                        out << value;
                },
                variable.value);
        }
    }
    out << "\ncaptions:";
    for (WindowId window : program_->windows()) out << " [" << platform_->captions[window] << ']';
    return out.str();
}

void Soak::fail(const std::string& what) {
    std::fprintf(stderr, "soak: FAILED: %s\nseed %llu, event %llu (%s), virtual time %lld ms\nlast events:\n",
                 what.c_str(), static_cast<unsigned long long>(options_.seed), static_cast<unsigned long long>(events_),
                 label_.c_str(), static_cast<long long>(virtualMs_));
    for (const std::string& line : recent_) std::fprintf(stderr, "  %s\n", line.c_str());
    if (program_) std::fprintf(stderr, "state:\n%s\n", state().c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

void Soak::report() const {
    std::printf(
        "soak: seed %llu, %.2f virtual hours, %llu events (%llu ticks, %llu keys, %llu close boxes),\n"
        "      %llu boxes, %llu events dropped while a box was open, %llu programs started,\n"
        "      %llu quits saved, %llu quits without saving, %llu records files written, %llu random draws\n",
        static_cast<unsigned long long>(options_.seed), static_cast<double>(virtualMs_) / 3'600'000.0,
        static_cast<unsigned long long>(events_), static_cast<unsigned long long>(ticks_),
        static_cast<unsigned long long>(keys_), static_cast<unsigned long long>(closes_),
        static_cast<unsigned long long>(boxes_), static_cast<unsigned long long>(dropped_),
        static_cast<unsigned long long>(programs_), static_cast<unsigned long long>(quitsSaved_),
        static_cast<unsigned long long>(quitsUnsaved_), static_cast<unsigned long long>(saves_ + platform_->saves),
        static_cast<unsigned long long>(draws_ + platform_->draws));
    std::printf("game   started finished broken-off too-long new-records  title\n");
    for (int game = 1; game <= gameCount; ++game) {
        const GameCoverage& c = games_[static_cast<std::size_t>(game)];
        std::printf("%4d %9llu %8llu %10llu %8llu %11llu  %s\n", game, static_cast<unsigned long long>(c.started),
                    static_cast<unsigned long long>(c.finished), static_cast<unsigned long long>(c.brokenOff),
                    static_cast<unsigned long long>(c.tooLong), static_cast<unsigned long long>(c.newRecords),
                    std::string(catalogueEntry(game).title).c_str());
    }
}

template <typename Number>
std::optional<Number> number(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value > 0)) return std::nullopt;
    return value;
}

}  // namespace
}  // namespace yubisaki::soak

int main(int argc, char** argv) {
    using namespace yubisaki::soak;
    Options options;
    bool understood = argc % 2 == 1;
    for (int at = 1; understood && at + 1 < argc; at += 2) {
        const std::string_view name(argv[at]), value(argv[at + 1]);
        if (name == "--seed") {
            const auto seed = number<std::uint64_t>(value);
            understood = seed.has_value();
            options.seed = seed.value_or(0);
            continue;
        }
        const auto amount = number<double>(value);
        understood = amount.has_value() && (name == "--hours" || name == "--game-minutes");
        (name == "--hours" ? options.hours : options.gameMinutes) = amount.value_or(0);
    }
    if (!understood) {
        std::fprintf(stderr, "usage: yubisaki_soak [--hours H] [--seed N] [--game-minutes M]\n");
        return 2;
    }
    Soak soak(options);
    return soak.run();
}
