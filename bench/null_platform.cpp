// null_platform.cpp: windows, timers and boxes of the benchmarks' window system.
#include "null_platform.h"

#include <algorithm>
#include <cerrno>

#include "core/file_errors.h"

namespace yubisaki::bench {

void NullPlatform::closeWindow(WindowId window) { captions[windowIndex(window)].clear(); }

int NullPlatform::messageBox(std::string_view text, std::optional<std::string_view>, Buttons buttons) {
    ++boxes;
    if (onBox) onBox(text);
    if (buttons == Buttons::Ok) return answerOk;
    ++questions;
    return answerNo;
}

bool NullPlatform::nextTick(WindowId& window) {
    const auto due = timers.next();
    if (!due) return false;
    now = due->time;
    timers.advance(due->window);
    window = due->window;
    return true;
}

FileContents NullPlatform::readFile(const std::string& path, std::size_t limit) {
    FileContents contents;
    contents.identity.name = path;
    const auto file = files.find(path);
    if (file == files.end()) {
        contents.missing = true;
        contents.error = errnoText(ENOENT);
        return contents;
    }
    contents.cut = file->second.size() > limit;
    contents.text = file->second.substr(0, std::min(limit, file->second.size()));
    return contents;
}

FileReplaced NullPlatform::replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) {
    FileUpdate next = update(readFile(path, limit));
    if (next.refusal) return {std::move(next.refusal), {}};
    files[path] = std::move(next.contents);
    return {std::nullopt, FileIdentity{0, 0, path}};
}

FileAppend NullPlatform::appendLine(const std::string& path, std::string_view line) {
    std::string& file = files[path];
    if (!file.empty() && file.back() != '\n') file += '\n';
    file.append(line);
    file += '\n';
    ++appends;
    return {std::nullopt, file.size()};
}

FileError NullPlatform::rewriteFile(const std::string& path, std::size_t limit, const FileRewrite& rewrite) {
    const FileContents current = readFile(path, limit);
    if (current.missing) return std::nullopt;
    if (auto rewritten = rewrite(current.text)) files[path] = std::move(*rewritten);
    return std::nullopt;
}

}  // namespace yubisaki::bench
