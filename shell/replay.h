// replay.h: a game recorded as a script of the headless protocol, and the driver that plays one back as time passes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixed4.h"
#include "core/keys.h"
#include "core/platform.h"
#include "shell/game_table.h"

namespace yubisaki {

class Program;
struct HistoryEntry;

// What an earlier game of the run left in the shared state and a game
// started from: no protocol command sets it, so a replay file keeps it in
// comments and `--replay` puts it back. A script piped to the headless
// front end starts from a fresh menu's (the menu's title, 0), and is exact
// when the game did too.
struct ReplayStart {
    std::string dispText = "ゆびさき横丁";
    int tickCount = 0;
    bool operator==(const ReplayStart&) const = default;
};

// What fully decides a game: its ticks, the key events that reached the
// windows in order between them, its box answers and its random draws.
// Recording one costs one push onto a vector per event.
class ReplayRecorder {
public:
    // A game starts from the menu at `menuIndex`, the menu's title as it
    // was then in `dispText` (the game windows show it); what came before
    // is dropped.
    // `tickCount` too: the count the last game left, which some games go on from.
    void begin(int menuIndex, std::string dispText, int tickCount);
    bool recording() const { return recording_; }

    void tick() { note(Kind::Tick); }
    void keyDown(int code, int shift) { note(Kind::Down, code, shift); }
    void keyPress(int character) { note(Kind::Press, character); }
    void keyUp(int code, int shift) { note(Kind::Up, code, shift); }
    void close() { note(Kind::Close); }
    void answer(int button) { note(button == answerYes ? Kind::Yes : Kind::No); }
    void draw(double value) {
        if (recording_) steps_.push_back({Kind::Draw, 0, 0, value});
    }

    // The script of the game so far; recording stops.
    std::string finish();

private:
    enum class Kind : std::uint8_t { Tick, Down, Press, Up, Close, Yes, No, Draw };
    struct Step {
        Kind kind;
        int code;  // key code, or character of a key press
        int shift;
        double draw;
    };
    void note(Kind kind, int code = 0, int shift = 0) {
        if (recording_) steps_.push_back({kind, code, shift, 0.0});
    }
    static bool isEvent(Kind kind) { return kind != Kind::Yes && kind != Kind::No && kind != Kind::Draw; }

    std::vector<Step> steps_;
    int menuIndex_ = 0;
    std::string dispText_;
    int tickCount_ = 0;
    bool recording_ = false;
};

// A replay as a file: the script, after comment lines that say which game
// it is and the record it was played against. The protocol skips the
// comments, so the file is also a script for the headless front end.
std::string replayFileText(const HistoryEntry& entry);
struct ReplayFile {
    int game = 0;  // 0: the file does not say
    std::optional<Fixed4> recordBefore;
    ReplayStart start;   // what the game started from
    std::string script;  // the whole text
};
ReplayFile parseReplayFile(std::string_view text);

// `which`: the number of a history entry (as the board shows it), or the
// path of a replay file. `problem` says, for the player, why there is none.
struct FoundReplay {
    std::optional<ReplayFile> replay;
    std::string problem;
};
FoundReplay findReplay(const std::string& recordsPath, const std::string& which);
// The same, with the files of `files` (a browser's storage, say).
FoundReplay findReplay(Platform& files, const std::string& recordsPath, const std::string& which);

// The records a replay plays against: the defaults, and its game's record as it was.
RecordTable replayRecords(int game, std::optional<Fixed4> recordBefore);

// How long a replay shows each message box before it closes itself, and
// its last caption before it ends.
inline constexpr int replayBoxShowMs = 1500;

// Plays a script into a Program at the speed it was played: each tick one
// interval of its window's timer after the one before, the keys between
// two ticks spread evenly between them. Time spent in a message box does
// not count. The front end gives the clock (milliseconds, monotonic) and
// delivers no ticks or keys of its own meanwhile.
class ReplayDriver {
public:
    using Clock = std::function<std::int64_t()>;
    ReplayDriver(Program& program, std::string_view script, Clock clock);

    // Delivers every step that is due; returns when the next one is, or
    // nothing once the script is played out (or the program has ended).
    std::optional<std::int64_t> advance();
    bool finished() const;
    // Lines of the script that are no step of a replay, with their numbers.
    const std::vector<std::string>& faults() const { return faults_; }

private:
    enum class Kind : std::uint8_t { Tick, Down, Press, Up, Key, Close, Yes, No, Rand };
    struct Step {
        Kind kind;
        Key key{};
        int downs = 1;  // a held key's downs
        std::vector<double> draws{};
    };
    static bool isAnswer(Kind kind) { return kind == Kind::Yes || kind == Kind::No; }
    void parse(std::string_view script);
    std::optional<WindowId> tickingWindow() const;
    int interval() const;
    std::int64_t dueOf(const Step& step) const;
    void startGap();
    void deliver(const Step& step);

    Program& program_;
    Clock clock_;
    std::vector<Step> steps_;
    std::vector<std::string> faults_;
    std::size_t next_ = 0;
    std::int64_t lastTick_ = 0;  // when the last tick was due, moved on by time in boxes
    int gapKeys_ = 0;            // key events before the next tick
    int gapDone_ = 0;
};

}  // namespace yubisaki
