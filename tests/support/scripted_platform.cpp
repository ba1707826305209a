// scripted_platform.cpp: records captions, windows, timers and boxes; answers boxes as scripted.
#include "support/scripted_platform.h"

namespace yubisaki::testing {

void ScriptedPlatform::setCaption(WindowId window, std::string_view text) {
    captions[window] = text;
    captionHistory.push_back({window, std::string(text)});
}

void ScriptedPlatform::showWindow(WindowId window) { shown[window] = true; }

void ScriptedPlatform::hideWindow(WindowId window) { shown[window] = false; }

void ScriptedPlatform::closeWindow(WindowId window) {
    hideWindow(window);
    captions[window].clear();
    closed.push_back(window);
}

void ScriptedPlatform::setTimer(WindowId window, int intervalMs) { timers[window] = intervalMs; }

int ScriptedPlatform::messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) {
    Box box{std::string(text), title ? std::optional<std::string>(std::string(*title)) : std::nullopt, buttons};
    boxes.push_back(box);
    if (onBox) onBox(box);
    if (buttons == Buttons::Ok) return answerOk;
    if (answers.empty()) {
        ++unansweredQuestions;
        return answerNo;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

FileContents ScriptedPlatform::readFile(const std::string& path, std::size_t limit) {
    if (failFiles.read) {
        FileContents failed;
        failed.error = failFiles.read;
        return failed;
    }
    return Platform::readFile(path, limit);
}

FileLines ScriptedPlatform::readLines(const std::string& path, std::size_t longestLine, const LineTaker& take) {
    if (failFiles.read) return {failFiles.read, false};
    return Platform::readLines(path, longestLine, take);
}

FileReplaced ScriptedPlatform::replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) {
    const FileError& failure = path.ends_with(".bak") ? failFiles.backup : failFiles.replace;
    if (failure) return {failure, {}};
    return Platform::replaceFile(path, limit, update);
}

FileAppend ScriptedPlatform::appendLine(const std::string& path, std::string_view line) {
    if (failFiles.append) return {failFiles.append};
    return Platform::appendLine(path, line);
}

double ScriptedPlatform::random() {
    ++draws;
    if (forcedRandom_.empty()) return random_.next();
    const double value = forcedRandom_.front();
    forcedRandom_.pop_front();
    return value;
}

void ScriptedPlatform::forceRandom(std::initializer_list<double> values) {
    forcedRandom_.insert(forcedRandom_.end(), values.begin(), values.end());
}

}  // namespace yubisaki::testing
