// files_none.cpp: the file calls of the seam where the build has no file system (the browser's, whose front end keeps the files).
#include "core/platform.h"

namespace yubisaki {

namespace {
const std::string noFiles = "このビルドにはファイルがありません";
}  // namespace

FileContents Platform::readFile(const std::string&, std::size_t) {
    FileContents contents;
    contents.error = noFiles;
    return contents;
}

FileLines Platform::readLines(const std::string&, std::size_t, const LineTaker&) { return {noFiles, false}; }

FileReplaced Platform::replaceFile(const std::string&, std::size_t, const FileUpdater&) { return {noFiles, {}}; }

FileAppend Platform::appendLine(const std::string&, std::string_view) { return {noFiles, 0}; }

FileError Platform::rewriteFile(const std::string&, const std::function<FileUpdate()>&) { return noFiles; }

}  // namespace yubisaki
