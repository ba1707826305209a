// null_platform.cpp: windows, timers and boxes of the benchmarks' window system.
#include "null_platform.h"

#include <algorithm>
#include <cerrno>

#include "core/file_errors.h"

namespace yubisaki::bench {

void NullPlatform::closeWindow(WindowId window) { captions[window].clear(); }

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

namespace {
// The new contents an update gives, written piece by piece or whole.
FileError contentsOf(const FileUpdate& next, std::string& contents) {
    if (!next.writer) {
        contents = next.contents;
        return std::nullopt;
    }
    contents.clear();
    return next.writer([&](std::string_view piece) -> FileError {
        contents.append(piece);
        return std::nullopt;
    });
}
}  // namespace

FileContents NullPlatform::readFile(const std::string& path, std::size_t limit) {
    if (onDisk) return Platform::readFile(path, limit);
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

FileLines NullPlatform::readLines(const std::string& path, std::size_t longestLine, const LineTaker& take) {
    if (onDisk) return Platform::readLines(path, longestLine, take);
    const auto file = files.find(path);
    if (file == files.end()) return {errnoText(ENOENT), true};
    std::string_view rest = file->second;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        take(line.size() > longestLine ? std::string_view() : line, line.size() > longestLine);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return {};
}

FileReplaced NullPlatform::replaceFile(const std::string& path, std::size_t limit, const FileUpdater& update) {
    if (onDisk) return Platform::replaceFile(path, limit, update);
    const FileUpdate next = update(readFile(path, limit));
    if (next.refusal) return {next.refusal, {}};
    if (!next.unchanged) {
        std::string contents;
        if (FileError error = contentsOf(next, contents)) return {std::move(error), {}};
        files[path] = std::move(contents);
    }
    return {std::nullopt, FileIdentity{0, 0, path}};
}

FileAppend NullPlatform::appendLine(const std::string& path, std::string_view line) {
    if (onDisk) return Platform::appendLine(path, line);
    std::string& file = files[path];
    if (!file.empty() && file.back() != '\n') file += '\n';
    file.append(line);
    file += '\n';
    ++appends;
    return {std::nullopt, file.size()};
}

FileError NullPlatform::rewriteFile(const std::string& path, const std::function<FileUpdate()>& rewrite) {
    if (onDisk) return Platform::rewriteFile(path, rewrite);
    if (!files.contains(path)) return std::nullopt;
    const FileUpdate next = rewrite();
    if (next.refusal || next.unchanged) return next.refusal;
    std::string contents;
    if (FileError error = contentsOf(next, contents)) return error;
    files[path] = std::move(contents);
    return std::nullopt;
}

}  // namespace yubisaki::bench
