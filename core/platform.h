// platform.h: the one seam between the system and a front end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/localized.h"

namespace yubisaki {

// A window of the system. The core knows windows only as values: which
// windows there are, and their names, is the shell's business, which
// numbers them from 0 as they are registered.
class WindowId {
public:
    constexpr WindowId() = default;
    constexpr explicit WindowId(std::size_t index) : index_(index) {}
    constexpr std::size_t index() const { return index_; }
    friend constexpr auto operator<=>(WindowId, WindowId) = default;

private:
    std::size_t index_ = 0;
};

enum class Buttons : std::uint8_t { Ok, YesNo };

// Button codes as the window system returns them.
inline constexpr int answerOk = 1;
inline constexpr int answerYes = 6;
inline constexpr int answerNo = 7;

// Window geometry in twips (1/1440 inch).
struct Geometry {
    int height = 0;
    int top = 0;
    int left = 0;
    int width = 0;
};

// What happened to the records file, for front ends that report it.
enum class RecordsOp : std::uint8_t { Loaded, Created, Saved, Failed };

// Result of a file operation: empty when it worked, else the reason, in Japanese.
using FileError = std::optional<std::string>;

// Where a path led when a file was opened there, links followed: the folder
// (its device and number on that device) and the name in it. Another copy's
// save puts a new file in the same place; a link swapped in leads elsewhere.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t folder = 0;
    std::string name;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What reading a file found.
struct FileContents {
    std::string text;       // at most the limit asked for
    FileError error;        // why it could not be read (also set when it is missing)
    bool missing = false;   // nothing at all at the path: the one failure that means "no file yet"
    bool cut = false;       // the file is longer than the limit; `text` holds its start
    FileIdentity identity;  // of the file read
};

// Hands the new contents of a file over piece by piece, through `write`,
// which says why a piece could not be written; returns the first failure.
using ContentsWriter = std::function<FileError(const std::function<FileError(std::string_view piece)>& write)>;

// What an update makes of the file it was shown: the new contents, or why
// the file must be left as it is.
struct FileUpdate {
    std::string contents{};
    FileError refusal{};
    ContentsWriter writer{};  // when set, writes the new contents in place of `contents`
    bool unchanged = false;   // the file stays as it is, and that is no failure
};
using FileUpdater = std::function<FileUpdate(const FileContents& current)>;

struct FileReplaced {
    FileError error;
    FileIdentity identity;  // of the new file
};

// Result of appending to a file: its size after the append, or in `error` why nothing was added.
struct FileAppend {
    FileError error;
    std::uint64_t size = 0;
};

// What reading a file line by line found.
struct FileLines {
    FileError error;       // why it could not be read, all or to its end (also set when it is missing)
    bool missing = false;  // nothing at all at the path
};
// One line of a file read line by line, without its line feed; a line
// longer than the reader takes comes with `tooLong` set and none of its text.
using LineTaker = std::function<void(std::string_view line, bool tooLong)>;

// Everything the system asks of the window system and the run time.
// Window lifetime (load and close handlers) is the system's business; the
// platform only displays what it is told.
class Platform {
public:
    virtual ~Platform() = default;

    virtual void setCaption(WindowId window, std::string_view text) = 0;
    virtual void showWindow(WindowId window) = 0;
    virtual void hideWindow(WindowId window) = 0;
    virtual void closeWindow(WindowId window) = 0;
    virtual void setGeometry(WindowId window, Geometry twips) = 0;
    // One repeating timer per window, told only when its interval changes
    // (0 stops it, also before the window closes). The Program keeps which
    // timers run; the front end keeps their deadlines.
    virtual void setTimer(WindowId window, int intervalMs) = 0;

    // Modal: returns answerOk, answerYes or answerNo once dismissed.
    // A box without a title shows the program's title.
    virtual int messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) = 0;

    // A uniform number in [0, 1).
    virtual double random() = 0;
    virtual void reseedRandomFromClock() = 0;

    // Ends the program at once: all windows go, no handler runs.
    virtual void quit() = 0;

    // Files, by UTF-8 path. The defaults work on POSIX systems and on Windows.
    // Reads at most `limit` bytes; symbolic links are followed.
    virtual FileContents readFile(const std::string& path, std::size_t limit);
    // Hands the file's lines to `take` one by one, in order: memory stays that
    // of the longest line taken, whatever the size of the file. A read that
    // fails midway has handed over the lines before it and says why.
    virtual FileLines readLines(const std::string& path, std::size_t longestLine, const LineTaker& take);
    // Replaces the file with what `update` makes of its current contents
    // (read as readFile reads them), under an advisory lock that other copies
    // of the program wait for, so that no save is lost to another's. The
    // replacement is atomic (the old content or the new, never a torn one)
    // and keeps the file's mode and owner; a missing file is created. A
    // file that is read-only or not a plain file is never replaced.
    virtual FileReplaced replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update);
    // Adds `line` and a line end at the end of the file (created if need be)
    // in one write, flushed to disk, while holding a lock that every copy of
    // the program takes for this file, so lines of two copies never mix. A
    // torn last line gets its line end first and so stays alone.
    virtual FileAppend appendLine(const std::string& path, std::string_view line);
    // Under the same lock, so that no append is lost meanwhile: `rewrite`
    // reads the file by its path as often as it needs (no copy of the program
    // changes it meanwhile) and gives what replaces it, as replaceFile does.
    // A missing file is left missing.
    virtual FileError rewriteFile(const std::string& path, const std::function<FileUpdate()>& rewrite);

    // Told of every records file operation; front ends may report it.
    virtual void recordsReport(RecordsOp op, const std::string& path, const std::string& detail);
};

// The title of message boxes that have none of their own.
inline constexpr std::string_view programTitle = translatable("ゆびさき横丁");

}  // namespace yubisaki
