// web_platform.cpp: the seam on the page's script; boxes and storage wait through Asyncify.
#include "frontends/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/monotonic_clock.h"
#include "frontends/web/web_keys.h"
#include "shell/board.h"
#include "shell/records.h"
#include "shell/world/provable.h"

namespace yubisaki::web {

namespace {
// The page's script (yubisaki_page.js) keeps its hooks in Module.page.
EM_JS(void, pageAddWindow, (int window, const char* name), { Module.page.addWindow(window, UTF8ToString(name)); });
EM_JS(void, pageSetCaption, (int window, const char* text), { Module.page.setCaption(window, UTF8ToString(text)); });
EM_JS(void, pageShow, (int window, bool shown, int active), { Module.page.show(window, shown, active); });
EM_JS(void, pagePlace, (int window, int top, int left, int width), { Module.page.place(window, top, left, width); });
EM_JS(void, pageArmTimer, (double delayMs), { Module.page.armTimer(delayMs); });
EM_JS(void, pageQuit, (), { Module.page.quit(); });
EM_JS(void, pageRestart, (), { Module.page.restart(); });
EM_JS(void, pageShowBoard, (const char* json), { Module.page.showBoard(JSON.parse(UTF8ToString(json))); });
// `closeAfterMs` > 0: the box closes itself then (a replay's); the page answers 0 when the replay was ended in it.
EM_ASYNC_JS(int, pageMessageBox, (const char* text, const char* title, bool yesNo, double closeAfterMs),
            { return await Module.page.messageBox(UTF8ToString(text), UTF8ToString(title), yesNo, closeAfterMs); });
// 0 when the folder and IndexedDB agree, else 1.
EM_ASYNC_JS(int, pageSyncStorage, (const char* folder, bool populate),
            { return await Module.page.syncStorage(UTF8ToString(folder), populate); });

std::int64_t now() { return monotonicMilliseconds(); }

// Wakes the page at `due` by the clock, at once if that has passed.
void wakePageAt(std::int64_t due) { pageArmTimer(static_cast<double>(std::max<std::int64_t>(0, due - now()))); }

// Wakes the page `delayMs` from now; none: not at all.
void wakePageIn(std::optional<std::int64_t> delayMs) { pageArmTimer(delayMs ? static_cast<double>(*delayMs) : -1.0); }

// Why a save did not reach the browser's storage, for the shell's message.
const std::string storageFailure = "ブラウザの保存領域（IndexedDB）に書き込めませんでした";
}  // namespace

WebPlatform::WebPlatform(const FrontEndOptions& options)
    : random_(options.seed),
      pump_(now, wakePageIn, [this](WindowId window) { program_.tick(window); }),
      program_(*this, options.program) {}

void WebPlatform::start() {
    for (WindowId window : program_.windows())
        pageAddWindow(pageIndex(window), std::string(program_.windowName(window)).c_str());
    // Without storage (a private window, say) the records live only in the page.
    pageSyncStorage(storageFolder, true);
    program_.start();
}

void WebPlatform::deliverDueTicks() {
    if (replay_) {
        deliverDueReplaySteps();
        return;
    }
    pump_.deliverDue();
}

std::optional<Key> WebPlatform::keyOf(const std::string& code, const std::string& keyName, int shift) const {
    Key key;
    key.code = virtualKeyFromCode(code);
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
}

void WebPlatform::keyUp(const std::string& code, const std::string& keyName, int shift) {
    const auto active = program_.activeWindow();
    auto key = keyOf(code, keyName, shift);
    if (!active || !key) return;
    key->character.reset();  // a release types nothing
    program_.keyGoesUp(*active, *key);
}

void WebPlatform::loadRecords(const std::string& path) {
    const FileContents contents = Platform::readFile(path, recordsFileLimit);
    const ParsedRecords parsed = parseRecords(contents.text);
    if (contents.error || contents.cut || parsed.damaged) {
        program_.messageBox("読み込んだファイルは記録ファイルとして壊れていました。\r\n読めた記録は" +
                                std::to_string(parsed.numbersRead) + "件でした。\r\n今までの記録をそのまま使います。",
                            "記録ファイル", Buttons::Ok);
        return;
    }
    const auto takeLoaded = [&](const FileContents&) { return FileUpdate{contents.text, std::nullopt}; };
    if (const FileError error = replaceFile(program_.options().recordsPath, recordsFileLimit, takeLoaded).error) {
        program_.messageBox(
            "記録ファイルを読み込めませんでした。\r\n理由: " + *error + "\r\n今までの記録をそのまま使います。",
            "記録ファイル", Buttons::Ok);
        return;
    }
    // The menu reads the records when it loads: the page starts anew.
    ended_ = true;
    pump_.stop();
    pageRestart();
}

void WebPlatform::showBoard() {
    const std::string& records = program_.options().recordsPath;
    const Board board = loadBoard(*this, records, program_.m1().Records);
    // Each game's best run a world board can prove, for the page to send at the player's click.
    nlohmann::ordered_json runs = nlohmann::ordered_json::object();
    const History history = readHistory(*this, historyPathFor(records));
    for (const auto& [game, entry] : world::bestProvable(history))
        runs[std::to_string(game)] = {
            {"entry", entry->number},
            {"result", entry->result.text()},
            {"shown", resultText(board.games[static_cast<std::size_t>(game - 1)], entry->result)},
            {"replay", entry->replay}};
    const nlohmann::ordered_json world{{"engine", YUBISAKI_VERSION}, {"runs", std::move(runs)}};
    // A title or unit that is not sound UTF-8 shows a replacement character rather than stopping the page.
    std::ostringstream json;
    writeBoardJson(board, json,
                   "\"world\":" + world.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    pageShowBoard(json.str().c_str());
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
    const int answer = pageMessageBox(std::string(text).c_str(), std::string(title.value_or(programTitle)).c_str(),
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
    // All windows go at once; no handler runs.
    ended_ = true;
    pump_.stop();
    if (replay_) {
        pageArmTimer(-1);  // the driver's wake-up, which the pump does not know of
        return;            // a replay's end brings the player's windows back instead
    }
    pageQuit();
}

FileReplaced WebPlatform::replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) {
    // The page's file system is the tab's own: no links, no other program
    // and no owners, so the system's lock-and-link dance (which emscripten's
    // file system does not carry out) comes down to a temporary file and a
    // rename. IndexedDB then takes the change in one transaction: a closed
    // tab leaves the old file or the new.
    const FileContents current = readFile(path, limit);
    if (current.error && !current.missing) return {current.error, {}};
    const FileUpdate next = update(current);
    if (next.refusal) return {next.refusal, {}};
    if (next.unchanged) return {std::nullopt, current.identity};
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        const auto write = [&out](std::string_view piece) -> FileError {
            out << piece;
            if (!out) return std::string("書き込めませんでした（") + std::strerror(errno) + "）";
            return std::nullopt;
        };
        const FileError failed = next.writer ? next.writer(write) : write(next.contents);
        out.flush();
        if (failed || !out) {
            std::remove(temporary.c_str());
            return {failed ? failed : std::string("書き込めませんでした（") + std::strerror(errno) + "）", {}};
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return {"置き換えられませんでした（" + reason + "）", {}};
    }
    if (pageSyncStorage(storageFolder, false) != 0) return {storageFailure, {}};
    // Where the file now lives, as a later save will find it.
    return {std::nullopt, readFile(path, 0).identity};
}

FileAppend WebPlatform::appendLine(const std::string& path, std::string_view line) {
    FileAppend appended = Platform::appendLine(path, line);
    if (!appended.error && pageSyncStorage(storageFolder, false) != 0) appended.error = storageFailure;
    return appended;
}

}  // namespace yubisaki::web
