// web_platform.h: the platform seam in a browser page: bars, boxes, keys, ticks and storage through the page's script.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/platform.h"
#include "core/random_source.h"
#include "core/tick_pump.h"
#include "shell/front_end.h"
#include "shell/program.h"
#include "shell/records.h"
#include "shell/replay.h"

namespace yubisaki::web {

// The files live in the browser's storage (IndexedDB), which the page keeps;
// their folder is named so that a message that shows a path tells the player
// where the file is.
inline constexpr const char* storageFolder = "このブラウザ";
inline constexpr const char* recordsPath = "このブラウザ/ゆびさき帳 .Txt";

// Every call that can open a box or touch storage suspends the engine until
// the page has the answer (Asyncify); the page calls nothing else meanwhile.
class WebPlatform final : public Platform {
public:
    explicit WebPlatform(const FrontEndOptions& options);

    // Loads and shows the menu, then offers the records an earlier page left unsaved.
    void start();
    // Delivers the ticks that are due by the clock, in order, as if on time.
    void deliverDueTicks();
    // Keys of the page's keyboard events: KeyboardEvent.code and .key.
    void keyDown(const std::string& code, const std::string& keyName, int shift, bool repeat);
    void keyUp(const std::string& code, const std::string& keyName, int shift);
    void closeBoxUsed(WindowId window);
    // Makes `text` (a file the player picked) the records file, if it is
    // sound, and starts the program again on it.
    void loadRecords(const std::string& text);
    // Hands the records board (records and history) to the page, which shows it.
    void showBoard();
    // A box from the page itself (about a replay it cannot play, say).
    void tell(const std::string& text, const std::string& title);
    // Another page saved the records file: the records in memory take in
    // what it changed, as a save here would.
    void takeOthersRecords();
    // The page tells the program's records to keep when the page is closed unsaved.
    void noteUnsaved();

    // A replay: a platform made with the replay's records plays `script`
    // over the player's, at the speed it was played. Its driver gives the
    // ticks and keys; its boxes close themselves; the page sends it nothing
    // but the end.
    void startReplay(std::string_view script);
    // Esc or the page's end button: the replay ends at once.
    void stopReplay() { replayStopped_ = true; }
    // Played out and shown a moment, stopped, or its program ended.
    bool replayOver() const;
    // A replay played over this platform: it stands still meanwhile, and
    // the ticks that fell due are dropped when it is back.
    void pause() { pump_.hold(); }
    void resume() { pump_.release(); }

    void setCaption(WindowId window, std::string_view text) override;
    void showWindow(WindowId window) override;
    void hideWindow(WindowId window) override;
    void closeWindow(WindowId window) override;
    void setGeometry(WindowId window, Geometry twips) override;
    void setTimer(WindowId window, int intervalMs) override;
    int messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) override;
    double random() override { return random_.next(); }
    void reseedRandomFromClock() override;
    void quit() override;

    // The files are the page's: each call reads and writes the browser's
    // storage itself, never a copy of its own, so that two tabs see each
    // other's saves. Replacing and appending take a lock across tabs.
    FileContents readFile(const std::string& path, std::size_t limit) override;
    FileReplaced replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) override;
    FileAppend appendLine(const std::string& path, std::string_view line) override;
    FileLines readLines(const std::string& path, std::size_t longestLine, const LineTaker& take) override;
    FileError rewriteFile(const std::string& path, const std::function<FileUpdate()>& rewrite) override;

private:
    std::optional<Key> keyOf(const std::string& code, const std::string& keyName, int shift) const;
    void deliverDueReplaySteps();
    // A window as the page numbers its bars.
    static int pageIndex(WindowId window) { return static_cast<int>(window.index()); }
    int activeIndex() const;  // the window keys go to, -1 for none
    RecordsFile& recordsFile();
    void offerUnsavedRecords();
    void saveWhenStorageFails(const std::string& contents, FileError& error);

    RandomSource random_;
    TickPump pump_;
    bool ended_ = false;
    Program program_;                          // it talks to everything above
    std::unique_ptr<ReplayDriver> replay_;     // plays into the program
    std::optional<std::int64_t> replayEndAt_;  // played out: the replay ends then
    bool replayStopped_ = false;
    std::optional<std::pair<std::string, std::string>> snapshot_;  // a file being rewritten, as read
    std::string notedUnsaved_;  // what the page keeps for a close unsaved; empty: nothing
};

}  // namespace yubisaki::web
