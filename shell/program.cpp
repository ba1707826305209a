// program.cpp: routes the front end's events to the windows and keeps their lifetime.
#include "shell/program.h"

#include <algorithm>
#include <stdexcept>

#include "core/localized.h"
#include "shell/catalogue.h"
#include "shell/fmain.h"
#include "shell/start_state.h"
#include "shell/script.h"

namespace yubisaki {

Program::Program(Platform& platform, ProgramOptions options)
    : platform_(platform),
      options_(std::move(options)),
      m1_(*this),
      history_(options_.recordsPath.empty() ? "" : historyPathFor(options_.recordsPath)) {
    registerWindows();
}

Program::~Program() = default;

void Program::registerWindows() {
    windows_.push_back({menuName, std::make_unique<Fmain>(*this)});
    for (const GameFamily& family : options_.families) {
        if (windowNamed(family.window))
            throw std::logic_error("Program: two windows are named " + std::string(family.window));
        const WindowId id(windows_.size());
        windows_.push_back({family.window, family.make(*this, id)});
        if (!windows_.back().window || windows_.back().window->id() != id)
            throw std::logic_error("Program: the window " + std::string(family.window) + " was not made as registered");
    }
    for (int game = 1; game <= gameCount; ++game)
        if (!windowNamed(familyOf(game)))
            throw std::logic_error("Program: game " + std::to_string(game) + " is played in " +
                                   std::string(familyOf(game)) + ", which no family registered");
}

std::vector<WindowId> Program::windows() const {
    std::vector<WindowId> all;
    for (std::size_t index = 0; index < windows_.size(); ++index) all.emplace_back(index);
    return all;
}

std::vector<WindowId> Program::gameWindows() const {
    std::vector<WindowId> games = windows();
    std::erase(games, menuWindow);
    return games;
}

std::string_view Program::windowName(WindowId window) const { return has(window) ? windows_[window.index()].name : ""; }

std::optional<WindowId> Program::windowNamed(std::string_view name) const {
    for (std::size_t index = 0; index < windows_.size(); ++index)
        if (windows_[index].name == name) return WindowId(index);
    return std::nullopt;
}

WindowId Program::familyWindow(int gameNo) const { return windowNamed(familyOf(gameNo)).value_or(menuWindow); }

bool Program::isOpen(WindowId window) const { return has(window) && windows_[window.index()].open; }

int Program::timerInterval(WindowId window) const { return has(window) ? windows_[window.index()].timer : 0; }

void Program::start() { show(menuWindow); }

bool Program::accepts(WindowId window) const { return !ended_ && openBoxes_ == 0 && isOpen(window); }

void Program::tick(WindowId window) {
    if (!accepts(window) || timerInterval(window) <= 0) return;
    recorder_.tick();
    this->window(window).tick();
}

Program::HeldKey Program::heldKey(const Key& key) {
    return key.code ? HeldKey{true, *key.code} : HeldKey{false, key.character.value_or(0)};
}

void Program::keyGoesDown(WindowId window, const Key& key, bool repeat) {
    const HeldKey held = heldKey(key);
    if (!accepts(window) || (repeat && !held_.contains(held))) return;
    held_.insert(held);
    if (key.code) keyDown(window, *key.code, key.shift);
    // A box opened by the key down has taken the key, its character too.
    if (key.character && held_.contains(held)) keyPress(window, *key.character);
}

void Program::keyGoesUp(WindowId window, const Key& key) {
    if (held_.erase(heldKey(key)) > 0 && key.code) keyUp(window, *key.code, key.shift);
}

void Program::keystroke(WindowId window, const Key& key, int downs) {
    for (int down = 0; down < std::max(downs, 1); ++down) keyGoesDown(window, key, down > 0);
    if (const auto releasedOn = activeWindow()) keyGoesUp(*releasedOn, key);
}

void Program::keyPress(WindowId window, int character) {
    if (!accepts(window)) return;
    recorder_.keyPress(character);
    this->window(window).keyPress(character);
}

void Program::keyDown(WindowId window, int code, int shift) {
    if (!accepts(window)) return;
    recorder_.keyDown(code, shift);
    this->window(window).keyDown(code, shift);
}

void Program::keyUp(WindowId window, int code, int shift) {
    if (!accepts(window)) return;
    recorder_.keyUp(code, shift);
    this->window(window).keyUp(code, shift);
}

void Program::closeBox(WindowId window) {
    if (!accepts(window)) return;
    if (window == menuWindow) return close(window);
    recorder_.close();
    HistoryEntry brokenOff;
    brokenOff.game = m1_.GameNo;
    brokenOff.brokenOff = true;
    if (isGameNumber(brokenOff.game)) brokenOff.recordBefore = m1_.Records(brokenOff.game);
    // A broken-off game leaves nothing behind for the next one.
    m1_.resetSharedState();
    this->window(window).breakOff();
    close(window);
    gameEnds(std::move(brokenOff));
}

void Program::show(WindowId window) {
    if (ended_ || !has(window)) return;
    if (!isOpen(window)) {
        windows_[window.index()].open = true;
        this->window(window).Form_Load();
        if (ended_) return;
    }
    std::erase(activation_, window);
    activation_.push_back(window);
    platform_.showWindow(window);
}

void Program::hide(WindowId window) {
    if (!isOpen(window) || ended_) return;
    std::erase(activation_, window);
    platform_.hideWindow(window);
}

void Program::close(WindowId window) {
    if (!isOpen(window) || ended_) return;
    if (!this->window(window).Form_Unload() || ended_) return;
    setTimer(window, 0);  // a closed window's timer stops with it
    windows_[window.index()].open = false;
    std::erase(activation_, window);
    platform_.closeWindow(window);
    for (const Registered& registered : windows_)
        if (registered.open) return;
    endProgram();  // the last open window has closed
}

void Program::endProgram() {
    if (ended_) return;
    ended_ = true;
    for (Registered& registered : windows_) {
        registered.open = false;
        registered.timer = 0;
    }
    activation_.clear();
    held_.clear();
    platform_.quit();
}

std::optional<WindowId> Program::activeWindow() const {
    if (activation_.empty()) return std::nullopt;
    return activation_.back();
}

void Program::setCaption(WindowId window, std::string_view text) {
    if (!ended_) platform_.setCaption(window, text);
}

void Program::setTimer(WindowId window, int intervalMs) {
    intervalMs = std::max(intervalMs, 0);
    if (!has(window)) return;
    int& interval = windows_[window.index()].timer;
    // The front end hears only of changes: the same interval again keeps
    // the timer's deadlines.
    if (ended_ || interval == intervalMs) return;
    interval = intervalMs;
    platform_.setTimer(window, intervalMs);
}

void Program::setGeometry(WindowId window, Geometry twips) {
    if (!ended_) platform_.setGeometry(window, twips);
}

int Program::messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    ++openBoxes_;
    held_.clear();  // the box takes every key that is down
    int answer = platform_.messageBox(text, title, buttons);
    if (buttons == Buttons::YesNo && !forcedAnswers_.empty()) {
        answer = forcedAnswers_.front();
        forcedAnswers_.pop_front();
    }
    --openBoxes_;
    if (buttons == Buttons::YesNo) recorder_.answer(answer);
    return answer;
}

bool Program::forceDraws(const std::vector<double>& values) {
    if (values.size() > forcedDrawLimit - forcedDraws_.size()) return false;
    forcedDraws_.insert(forcedDraws_.end(), values.begin(), values.end());
    return true;
}

int Program::drawWhole(int count, int lowest) {
    double r = 0;
    if (forcedDraws_.empty()) {
        r = platform_.random();
    } else {
        r = forcedDraws_.front();
        forcedDraws_.pop_front();
    }
    recorder_.draw(r);
    return static_cast<int>(r * count) + lowest;
}

void Program::gameStarts() {
    // A replay has set what earlier games left before its X, as a script does.
    recorder_.begin(m1_.MenuIndex, startStateOf(*this, m1_.MenuIndex));
}

void Program::gameEnds(HistoryEntry finished) {
    if (!recorder_.recording()) return;
    finished.replay = recorder_.finish();
    if (options_.gameEnded) options_.gameEnded(finished);
    if (replaying() || history_.path().empty() || !isGameNumber(finished.game)) return;
    finished.when = localTimeNow();
    const FileError error = history_.keep(platform_, finished);
    if (!error || historyFailureTold_) return;
    historyFailureTold_ = true;  // once a run is enough: the games go on all the same
    messageBox(localized("遊んだ記録を履歴に残せませんでした。") + "\r\n" + history_.path() + "\r\n" +
                   localized("理由: ") + *error + "\r\n" +
                   localized("記録ファイルの記録はこれまでどおり保存できます。"),
               localized("履歴"), Buttons::Ok);
}

}  // namespace yubisaki
