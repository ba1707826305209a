// web_platform.cpp: the seam on the page's script; boxes and storage wait through Asyncify.
#include "frontends/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/localized.h"
#include "core/monotonic_clock.h"
#include "frontends/web/web_keys.h"
#include "shell/board.h"
#include "shell/fmain.h"
#include "shell/world/provable.h"

namespace yubisaki::web {

namespace {

// The files' folder keeps its Japanese name (it is where they are stored); a box that shows a path
// names it in the player's language.
std::string withFolderShown(std::string_view text) {
    const std::string folder = std::string(storageFolder) + "/";
    const std::string shown = localized("このブラウザ/");
    std::string result(text);
    if (shown == folder) return result;
    for (std::size_t at = result.find(folder); at != std::string::npos; at = result.find(folder, at + shown.size()))
        result.replace(at, folder.size(), shown);
    return result;
}

// The page's script (yubisaki_page.js) keeps its hooks in Module.page.
EM_JS(void, pageAddWindow, (int window, const char* name), { Module.page.addWindow(window, UTF8ToString(name)); });
EM_JS(void, pageSetCaption, (int window, const char* text), { Module.page.setCaption(window, UTF8ToString(text)); });
EM_JS(void, pageShow, (int window, bool shown, int active), { Module.page.show(window, shown, active); });
EM_JS(void, pagePlace, (int window, int top, int left, int width), { Module.page.place(window, top, left, width); });
EM_JS(void, pageArmTimer, (double delayMs), { Module.page.armTimer(delayMs); });
EM_JS(void, pageQuit, (), { Module.page.quit(); });
EM_JS(void, pageRestart, (), { Module.page.restart(); });
EM_JS(void, pageShowBoard, (const char* json), { Module.page.showBoard(JSON.parse(UTF8ToString(json))); });
EM_JS(void, pageNoteUnsaved, (const char* loaded, const char* ours),
      { Module.page.noteUnsaved(UTF8ToString(loaded), UTF8ToString(ours)); });
EM_JS(void, pageDownload, (const char* data, int size), { Module.page.download(HEAPU8.slice(data, data + size)); });
EM_JS(bool, pageStorageKept, (), { return Module.page.storage.kept; });
// `closeAfterMs` > 0: the box closes itself then (a replay's); the page answers 0 when the replay was ended in it.
EM_ASYNC_JS(int, pageMessageBox, (const char* text, const char* title, bool yesNo, double closeAfterMs),
            { return await Module.page.messageBox(UTF8ToString(text), UTF8ToString(title), yesNo, closeAfterMs); });

// Storage. A call leaves its bytes (a file's, or the reason it failed) with
// the page, and says how many there are; pageTake copies them out. A
// failure is -2 less the length of its reason.
EM_JS(void, pageTake, (char* into), { HEAPU8.set(Module.page.storage.taken, into); });
// The size of the file, or -1 when there is none.
EM_ASYNC_JS(double, pageRead, (const char* path), { return await Module.page.storage.read(UTF8ToString(path)); });
// 0 when written.
EM_ASYNC_JS(double, pageWrite, (const char* path, const char* data, int size),
            { return await Module.page.storage.write(UTF8ToString(path), HEAPU8.slice(data, data + size)); });
// The file's size after the line.
EM_ASYNC_JS(double, pageAppend, (const char* path, const char* data, int size),
            { return await Module.page.storage.append(UTF8ToString(path), HEAPU8.slice(data, data + size)); });
// Waits until no other tab of the page writes the files.
EM_ASYNC_JS(void, pageLockFiles, (), { await Module.page.storage.lock(); });
EM_JS(void, pageUnlockFiles, (const char* changed), { Module.page.storage.unlock(UTF8ToString(changed)); });
// The file as this tab last read or wrote it, without waiting: its size, or -1.
EM_JS(double, pageKnown, (const char* path), { return Module.page.storage.known(UTF8ToString(path)); });
// Writes `after` in place of the file later, if the file still holds `before` then.
EM_JS(void, pageReplaceIfUnchanged,
      (const char* path, const char* before, int beforeSize, const char* after, int afterSize), {
          Module.page.storage.replaceIfUnchanged(UTF8ToString(path), HEAPU8.slice(before, before + beforeSize),
                                                 HEAPU8.slice(after, after + afterSize));
      });
// How many records an earlier page left unsaved; each is a pair of records
// texts (as loaded, and as they stood), handed over by pageStaleNote.
EM_ASYNC_JS(int, pageStaleNotes, (), { return await Module.page.staleNotes(); });
EM_JS(double, pageStaleNote, (int index, bool ours), { return Module.page.staleNote(index, ours); });
EM_JS(void, pageDropStaleNotes, (), { Module.page.dropStaleNotes(); });

std::string taken(double size) {
    std::string bytes(static_cast<std::size_t>(std::max(size, 0.0)), '\0');
    if (!bytes.empty()) pageTake(bytes.data());
    return bytes;
}

// Held across tabs from a read to the write that follows it.
class FilesLock {
public:
    FilesLock() { pageLockFiles(); }
    ~FilesLock() { pageUnlockFiles(changed_.c_str()); }
    FilesLock(const FilesLock&) = delete;
    FilesLock& operator=(const FilesLock&) = delete;
    void changed(const std::string& path) { changed_ = path; }  // told to the other tabs

private:
    std::string changed_;
};

// The new contents of an update, whole: the page writes a file in one piece.
std::optional<std::string> contentsOf(const FileUpdate& next, FileError& error) {
    if (!next.writer) return next.contents;
    std::string contents;
    error = next.writer([&contents](std::string_view piece) -> FileError {
        contents.append(piece);
        return std::nullopt;
    });
    if (error) return std::nullopt;
    return contents;
}

FileError written(const std::string& path, const std::string& contents) {
    const double result = pageWrite(path.c_str(), contents.data(), static_cast<int>(contents.size()));
    if (result < 0) return taken(-result - 2);
    return std::nullopt;
}

std::int64_t now() { return monotonicMilliseconds(); }

// Wakes the page at `due` by the clock, at once if that has passed.
void wakePageAt(std::int64_t due) { pageArmTimer(static_cast<double>(std::max<std::int64_t>(0, due - now()))); }

// Wakes the page `delayMs` from now; none: not at all.
void wakePageIn(std::optional<std::int64_t> delayMs) { pageArmTimer(delayMs ? static_cast<double>(*delayMs) : -1.0); }
}  // namespace

WebPlatform::WebPlatform(const FrontEndOptions& options)
    : random_(options.seed),
      pump_(now, wakePageIn, [this](WindowId window) { program_.tick(window); }),
      program_(*this, options.program) {}

void WebPlatform::start() {
    for (WindowId window : program_.windows())
        pageAddWindow(pageIndex(window), std::string(program_.windowName(window)).c_str());
    program_.start();
    if (program_.ended()) return;
    if (!pageStorageKept())
        program_.messageBox(
            localized("このウィンドウでは記録がブラウザに残りません（プライベートウィンドウか、保存が許されていないブラ"
                      "ウザです）"
                      "。") +
                "\r\n" +
                localized(
                    "遊ぶことはできます。記録を残すには、終わる前に「ダウンロード」で記録ファイルを保存してください。"),
            localized("記録"), Buttons::Ok);
    else
        offerUnsavedRecords();
    noteUnsaved();
}

RecordsFile& WebPlatform::recordsFile() { return static_cast<Fmain&>(program_.window(menuWindow)).recordsFile(); }

void WebPlatform::offerUnsavedRecords() {
    const int notes = pageStaleNotes();
    if (notes == 0) return;
    if (program_.messageBox(localized("前回保存しなかった記録があります。保存しますか？"), localized("記録"),
                            Buttons::YesNo) != answerYes) {
        pageDropStaleNotes();
        return;
    }
    RecordsFile& file = recordsFile();
    if (file.unreadable) return;  // the shell never writes over a file it could not read; the notes stay
    const FileReplaced saved =
        replaceFile(program_.options().recordsPath, recordsFileLimit, [&](const FileContents& now) {
            RecordTable merged = now.missing ? defaultRecords() : parseRecords(now.text).records;
            for (int note = 0; note < notes; ++note) {
                const ParsedRecords loaded = parseRecords(taken(pageStaleNote(note, false)));
                const ParsedRecords ours = parseRecords(taken(pageStaleNote(note, true)));
                if (!loaded.damaged && !ours.damaged) merged = mergeRecords(merged, loaded.records, ours.records);
            }
            return FileUpdate{formatRecords(merged), std::nullopt};
        });
    if (saved.error) {
        program_.messageBox(localized("記録を保存できませんでした。") + "\r\n" + localized("理由: ") + *saved.error +
                                "\r\n" + localized("次に開いたときにまた聞きます。"),
                            localized("記録"), Buttons::Ok);
        return;
    }
    pageDropStaleNotes();
    takeOthersRecords();
}

void WebPlatform::takeOthersRecords() {
    if (program_.replaying() || program_.ended()) return;
    RecordsFile& file = recordsFile();
    if (file.unreadable) return;
    const FileContents now = readFile(program_.options().recordsPath, recordsFileLimit);
    if (now.error) return;
    const ParsedRecords stored = parseRecords(now.text);
    if (stored.damaged || now.cut) return;
    M1& m = program_.m1();
    m.Records = mergeRecords(stored.records, file.loaded, m.Records);
    file.loaded = stored.records;
    noteUnsaved();
}

void WebPlatform::noteUnsaved() {
    if (program_.replaying()) return;
    const RecordTable& ours = program_.m1().Records;
    const RecordTable& loaded = recordsFile().loaded;
    const bool unsaved = !program_.ended() && !(ours == loaded);
    const std::string note = unsaved ? formatRecords(loaded) + formatRecords(ours) : "";
    if (note == notedUnsaved_) return;
    notedUnsaved_ = note;
    pageNoteUnsaved(unsaved ? formatRecords(loaded).c_str() : "", unsaved ? formatRecords(ours).c_str() : "");
}

void WebPlatform::deliverDueTicks() {
    if (replay_) {
        deliverDueReplaySteps();
        return;
    }
    pump_.deliverDue();
    noteUnsaved();
}

std::optional<Key> WebPlatform::keyOf(const std::string& code, const std::string& keyName, int shift) const {
    Key key;
    key.code = virtualKeyOf(code, keyName);
    key.shift = shift;
    key.character = typedCharacter(keyName, (shift & shiftBit::control) != 0);
    // A key without a physical code (a phone's keyboard) is known by what it types.
    if (!key.code && key.character && *key.character < 0x80)
        if (const auto typed = keyForCharacter(static_cast<char>(*key.character))) key.code = typed->code;
    if (!key.code && !key.character) return std::nullopt;
    return key;
}

void WebPlatform::keyDown(const std::string& code, const std::string& keyName, int shift, bool repeat) {
    const auto active = program_.activeWindow();
    const auto key = keyOf(code, keyName, shift);
    if (active && key) program_.keyGoesDown(*active, *key, repeat);
    noteUnsaved();
}

void WebPlatform::keyUp(const std::string& code, const std::string& keyName, int shift) {
    const auto active = program_.activeWindow();
    auto key = keyOf(code, keyName, shift);
    if (!active || !key) return;
    key->character.reset();  // a release types nothing
    program_.keyGoesUp(*active, *key);
    noteUnsaved();
}

void WebPlatform::closeBoxUsed(WindowId window) {
    program_.closeBox(window);
    noteUnsaved();
}

void WebPlatform::loadRecords(const std::string& text) {
    const ParsedRecords parsed = parseRecords(text);
    if (text.size() > recordsFileLimit || parsed.damaged) {
        program_.messageBox(localized("読み込んだファイルは記録ファイルとして壊れていました。") + "\r\n" +
                                localized("読めた記録は") + std::to_string(parsed.numbersRead) +
                                localized("件でした。") + "\r\n" + localized("今までの記録をそのまま使います。"),
                            localized("記録ファイル"), Buttons::Ok);
        return;
    }
    const auto takeLoaded = [&](const FileContents&) { return FileUpdate{text, std::nullopt}; };
    if (const FileError error = replaceFile(program_.options().recordsPath, recordsFileLimit, takeLoaded).error) {
        program_.messageBox(localized("記録ファイルを読み込めませんでした。") + "\r\n" + localized("理由: ") + *error +
                                "\r\n" + localized("今までの記録をそのまま使います。"),
                            localized("記録ファイル"), Buttons::Ok);
        return;
    }
    // The menu reads the records when it loads: the page starts anew, with
    // the loaded file in place of whatever this page had not saved.
    ended_ = true;
    pump_.stop();
    notedUnsaved_.clear();
    pageNoteUnsaved("", "");
    pageRestart();
}

void WebPlatform::showBoard() {
    const std::string& records = program_.options().recordsPath;
    Board board = loadBoard(*this, records, program_.m1().Records);
    // Each game's runs a world board can prove, in the history's order, for the page to send at the player's click.
    nlohmann::ordered_json runs = nlohmann::ordered_json::object();
    const History history = readHistory(*this, historyPathFor(records));
    for (const HistoryEntry* entry : world::provableEntries(history))
        runs[std::to_string(entry->game)].push_back(
            {{"entry", entry->number},
             {"result", entry->result.text()},
             {"shown", resultText(board.games[static_cast<std::size_t>(entry->game - 1)], entry->result)},
             {"replay", entry->replay}});
    const nlohmann::ordered_json world{{"engine", YUBISAKI_VERSION}, {"runs", std::move(runs)}};
    // The page shows the titles and units as they are given: in the player's language.
    std::vector<std::string> titles;
    titles.reserve(board.games.size());
    for (BoardGame& game : board.games) {
        game.title = titles.emplace_back(localized(game.title));
        game.unit = localized(game.unit);
    }
    // A title or unit that is not sound UTF-8 shows a replacement character rather than stopping the page.
    const std::string json =
        boardJson(board, "\"world\":" + world.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    pageShowBoard(json.c_str());
}

void WebPlatform::tell(const std::string& text, const std::string& title) {
    program_.messageBox(text, title, Buttons::Ok);
}

void WebPlatform::startReplay(std::string_view script) {
    pump_.hold();  // for good: the driver delivers the ticks and keeps the page's timer
    replay_ = std::make_unique<ReplayDriver>(program_, script, now);
    program_.start();
    deliverDueReplaySteps();
}

void WebPlatform::deliverDueReplaySteps() {
    if (replayOver()) return;
    if (!replayEndAt_) {
        const auto due = replay_->advance();
        if (replayOver()) return;
        if (due) {
            wakePageAt(*due);
            return;
        }
        // Played out: the last caption stays a moment.
        replayEndAt_ = now() + replayBoxShowMs;
    }
    wakePageAt(*replayEndAt_);
}

bool WebPlatform::replayOver() const {
    return replay_ && (replayStopped_ || ended_ || (replayEndAt_ && now() >= *replayEndAt_));
}

void WebPlatform::setCaption(WindowId window, std::string_view text) {
    pageSetCaption(pageIndex(window), std::string(text).c_str());
}

void WebPlatform::showWindow(WindowId window) { pageShow(pageIndex(window), true, activeIndex()); }

void WebPlatform::hideWindow(WindowId window) { pageShow(pageIndex(window), false, activeIndex()); }

int WebPlatform::activeIndex() const {
    const auto active = program_.activeWindow();
    return active ? pageIndex(*active) : -1;
}

void WebPlatform::closeWindow(WindowId window) {
    hideWindow(window);
    setCaption(window, "");  // a window opened again starts with no caption
}

void WebPlatform::setGeometry(WindowId window, Geometry twips) {
    // Height 0 leaves the bar alone, as on the desktop; the page turns twips into pixels.
    pagePlace(pageIndex(window), twips.top, twips.left, twips.width);
}

void WebPlatform::setTimer(WindowId window, int intervalMs) { pump_.setTimer(window, intervalMs); }

int WebPlatform::messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    // A replay's box answers as its close would; the recorded answer overrides it.
    if (replay_ && replayStopped_) return buttons == Buttons::Ok ? answerOk : answerNo;
    pump_.hold();
    if (replay_) pageArmTimer(-1);  // the driver's wake-up waits for the box too
    const int answer =
        pageMessageBox(withFolderShown(text).c_str(), (title ? std::string(*title) : localized(programTitle)).c_str(),
                       buttons == Buttons::YesNo, replay_ ? static_cast<double>(replayBoxShowMs) : 0.0);
    pump_.release();  // the ticks that fell due while the box was open are dropped
    if (replay_) {
        if (answer == 0) replayStopped_ = true;
        return buttons == Buttons::Ok ? answerOk : answerNo;
    }
    if (buttons == Buttons::Ok) return answerOk;
    return answer == answerYes ? answerYes : answerNo;
}

void WebPlatform::reseedRandomFromClock() { random_.reseed(seedFromClock()); }

void WebPlatform::quit() {
    // All windows go at once; no handler runs. Whatever was not saved by
    // now the player chose not to save.
    ended_ = true;
    pump_.stop();
    if (replay_) {
        pageArmTimer(-1);  // the driver's wake-up, which the pump does not know of
        return;            // a replay's end brings the player's windows back instead
    }
    notedUnsaved_.clear();
    pageNoteUnsaved("", "");
    pageQuit();
}

FileContents WebPlatform::readFile(const std::string& path, std::size_t limit) {
    FileContents contents;
    contents.identity.name = path;
    if (snapshot_ && snapshot_->first == path) {
        contents.text = snapshot_->second.substr(0, limit);
        contents.cut = snapshot_->second.size() > limit;
        return contents;
    }
    const double size = pageRead(path.c_str());
    if (size == -1) {
        contents.missing = true;
        contents.error = localized("ファイルがありません");
        return contents;
    }
    if (size < 0) {
        contents.error = taken(-size - 2);
        return contents;
    }
    contents.text = taken(size);
    if (contents.text.size() > limit) {
        contents.text.resize(limit);
        contents.cut = true;
    }
    return contents;
}

FileReplaced WebPlatform::replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) {
    FileIdentity identity;
    std::string contents;
    FileError error;
    {
        FilesLock lock;
        const FileContents current = readFile(path, limit);
        if (current.error && !current.missing) return {current.error, {}};
        identity = current.identity;
        const FileUpdate next = update(current);
        if (next.refusal) return {next.refusal, {}};
        if (next.unchanged) return {std::nullopt, identity};
        const auto made = contentsOf(next, error);
        if (error) return {error, {}};
        contents = *made;
        error = written(path, contents);
        if (!error) {
            lock.changed(path);
            return {std::nullopt, identity};
        }
    }
    // Asked with the other tabs free to save meanwhile.
    if (path == program_.options().recordsPath) saveWhenStorageFails(contents, error);
    if (error) return {error, {}};
    return {std::nullopt, identity};
}

void WebPlatform::saveWhenStorageFails(const std::string& contents, FileError& error) {
    // The browser would not keep the file: a download keeps it instead, and
    // the player loads it the next time.
    const std::string question = localized("記録をこのブラウザに保存できませんでした。") + "\r\n" +
                                 localized("理由: ") + *error + "\r\n" +
                                 localized("記録ファイルをダウンロードして残しますか？") + "\r\n" +
                                 localized("次に遊ぶときは「読み込む」でそのファイルを読み込んでください。");
    if (program_.messageBox(question, localized("記録ファイル"), Buttons::YesNo) != answerYes) return;
    pageDownload(contents.data(), static_cast<int>(contents.size()));
    error.reset();
}

FileLines WebPlatform::readLines(const std::string& path, std::size_t longestLine, const LineTaker& take) {
    const FileContents contents = readFile(path, std::string::npos);
    if (contents.error) return {contents.error, contents.missing};
    std::string_view rest = contents.text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (line.size() > longestLine)
            take({}, true);
        else
            take(line, false);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return {};
}

FileAppend WebPlatform::appendLine(const std::string& path, std::string_view line) {
    FilesLock lock;
    const std::string text = std::string(line) + "\n";
    const double size = pageAppend(path.c_str(), text.data(), static_cast<int>(text.size()));
    if (size < 0) return {taken(-size - 2), 0};
    lock.changed(path);
    return {std::nullopt, static_cast<std::uint64_t>(size)};
}

FileError WebPlatform::rewriteFile(const std::string& path, const std::function<FileUpdate()>& rewrite) {
    // The history's compaction, right after this tab appended to it. It
    // works on the file as this tab last had it, without waiting for the
    // storage (so that none of it need wait); the page then writes the result
    // in one transaction, and only if the file is still what was read: a
    // line another tab added meanwhile is never lost, and the compaction is
    // left to a later game, which loses nothing either.
    const double size = pageKnown(path.c_str());
    if (size < 0) return std::nullopt;  // not read here yet: a later game compacts it
    snapshot_ = {path, taken(size)};
    const FileUpdate next = rewrite();
    FileError error = next.refusal;
    std::optional<std::string> contents;
    if (!error && !next.unchanged) contents = contentsOf(next, error);
    const std::string before = std::move(snapshot_->second);
    snapshot_.reset();
    if (error || !contents) return error;
    pageReplaceIfUnchanged(path.c_str(), before.data(), static_cast<int>(before.size()), contents->data(),
                           static_cast<int>(contents->size()));
    return std::nullopt;
}

}  // namespace yubisaki::web
