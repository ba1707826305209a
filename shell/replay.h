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
#include "shell/script.h"

namespace yubisaki {

class Program;
struct HistoryEntry;

// What an earlier game of the run left and a game started from (see
// start_state.h): a replay file gives it in `set` lines before the game's X,
// which the protocol and the replay driver carry out alike. A fresh program
// has this one; a replay file that says nothing else starts fresh. (Files
// written before the `set` lines gave the first two in comments, which
// `--replay` puts back when the game starts.)
struct ReplayStart {
    std::string dispText = "ゆびさき横丁";
    int tickCount = 0;
    // The own variables of the game's window that were not 0, each as its
    // `set` line gives it: "FVS.FighterPos 3 5".
    std::vector<std::string> ownValues{};
    bool operator==(const ReplayStart&) const = default;
};

// What fully decides a game: its ticks, the key events that reached the
// windows in order between them, its box answers and its random draws.
// Recording one costs one push onto a vector per event; ticks in a row
// share one.
class ReplayRecorder {
public:
    // A game starts from the menu at `menuIndex` and from `start`, what the
    // games before it left; what came before is dropped.
    void begin(int menuIndex, ReplayStart start);
    bool recording() const { return recording_; }

    void tick();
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
        int code;  // key code, character of a key press, or ticks in a row
        int shift;
        double draw;
    };
    void note(Kind kind, int code = 0, int shift = 0) {
        if (recording_) steps_.push_back({kind, code, shift, 0.0});
    }
    static bool isEvent(Kind kind) { return kind != Kind::Yes && kind != Kind::No && kind != Kind::Draw; }

    std::vector<Step> steps_;
    int menuIndex_ = 0;
    ReplayStart start_;
    bool recording_ = false;
};

// A replay as a file: the script, after comment lines that say which game
// it is and the record it was played against. The protocol skips the
// comments, so the file is also a script for the headless front end.
std::string replayFileText(const HistoryEntry& entry);
// The longest replay file read: well past the longest replay a history keeps.
inline constexpr std::size_t replayFileLimit = 16u << 20;
// A line of a replay that is no step of one, for the player.
struct ReplayFault {
    int line = 0;        // from 1
    std::string reason;  // in Japanese
    std::string text;    // the line's start, control characters shown as '?'
    // "N行目は再生できません（reason）: text", for a message that names the replay before it.
    std::string told() const;
};
struct ReplayFile {
    int game = 0;  // 0: the file does not say
    std::optional<Fixed4> recordBefore;
    ReplayStart start;   // what the game started from
    std::string script;  // the whole text
    // The first line that is no step of a replay. A replay with one is not
    // played: it was not written by a game, and what it would show is no
    // game that was played.
    std::optional<ReplayFault> fault;
};
// One pass over the lines, in the script grammar and its limits.
ReplayFile parseReplayFile(std::string text);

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
// delivers no ticks or keys of its own meanwhile. The script is read line
// by line as it is played, never expanded: its memory is its text.
class ReplayDriver {
public:
    using Clock = std::function<std::int64_t()>;
    ReplayDriver(Program& program, std::string_view script, Clock clock);

    // Delivers every step that is due; returns when the next one is, or
    // nothing once the script is played out (or the program has ended).
    std::optional<std::int64_t> advance();
    bool finished() const;
    // Lines of the script that are no step of a replay, with their numbers,
    // and steps that could not be played; the first hundred of them.
    const std::vector<std::string>& faults() const { return faults_; }
    static constexpr std::size_t faultsKept = 100;

private:
    // Where reading is: the offset of the next line and the number of the last one read.
    struct Cursor {
        std::size_t at = 0;
        int line = 0;
    };
    std::optional<WindowId> tickingWindow() const;
    int interval() const;
    bool readStep();     // the next tick or key event into step_, queueing draws on the way
    void takeAnswers();  // the answers right after the step just delivered
    void startGap();
    std::int64_t dueOf(const ScriptCommand& step) const;
    void deliver(const ScriptCommand& step);
    void noteFault(int line, std::string_view what);

    Program& program_;
    Clock clock_;
    std::string script_;
    Cursor cursor_;                      // the first line not yet read
    std::optional<ScriptCommand> step_;  // read, not yet wholly delivered
    int stepLine_ = 0;
    int ticksLeft_ = 0;  // of a tick command in step_
    bool playedOut_ = false;
    std::vector<std::string> faults_;
    std::int64_t lastTick_ = 0;  // when the last tick was due, moved on by time in boxes
    int gapKeys_ = 0;            // key events before the next tick
    int gapDone_ = 0;
};

}  // namespace yubisaki
