// records_location.cpp: the records file beside a portable copy, in the data folder for an installed one.
#include "app/records_location.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "core/paths.h"
#include "core/program_folder.h"

#ifdef _WIN32
#include "core/wide_text.h"
#include "core/windows_api.h"
#else
#include <unistd.h>
#endif

namespace yubisaki {

namespace {
std::filesystem::path joined(const std::string& folder, std::string_view name) {
    return pathFromUtf8(folder) / pathFromUtf8(std::string(name));
}

bool present(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

bool usable(const std::optional<std::string>& value) { return value && !value->empty(); }
}  // namespace

RecordsLocation chooseRecordsLocation(const RecordsSurroundings& surroundings) {
    const bool leave = surroundings.installed || !surroundings.programFolderWritable;
    // With no data folder known there is nowhere better: the shell then says
    // why the file beside the program could not be made.
    const bool inDataFolder = leave && !surroundings.dataFolder.empty();
    const std::string& folder = inDataFolder ? surroundings.dataFolder : surroundings.programFolder;
    return {folder, utf8FromPath(joined(folder, recordsFileName)), inDataFolder};
}

std::optional<std::string> systemEnvironment(const char* name) {
#ifdef _WIN32
    // The wide variable: a user name need not fit the ANSI code page.
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wideName.c_str());
    if (!value) return std::nullopt;
    return utf8FromPath(std::filesystem::path(value));
#else
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
#endif
}

std::string dataFolderFrom(Environment environment) {
#ifdef _WIN32
    if (const auto appData = environment("APPDATA"); usable(appData)) return utf8FromPath(joined(*appData, "yubisaki"));
#else
    // A relative XDG_DATA_HOME is invalid and is to be ignored.
    if (const auto dataHome = environment("XDG_DATA_HOME"); usable(dataHome) && dataHome->front() == '/')
        return utf8FromPath(joined(*dataHome, "yubisaki"));
    if (const auto home = environment("HOME"); usable(home))
        return utf8FromPath(joined(*home, ".local/share/yubisaki"));
#endif
    return "";
}

bool folderWritable(const std::string& folder) {
#ifdef _WIN32
    // Access lists decide on Windows, and _waccess does not read them: make
    // a file that goes when its handle closes.
    const auto probe = joined(folder, ".yubisaki-probe-" + std::to_string(GetCurrentProcessId()));
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
#else
    // access() answers for this user, read-only mounts included.
    return ::access(pathFromUtf8(folder).c_str(), W_OK | X_OK) == 0;
#endif
}

RecordsSurroundings lookAround(const std::string& programFolder, Environment environment) {
    RecordsSurroundings surroundings;
    surroundings.programFolder = programFolder;
    surroundings.installed = present(joined(programFolder, installMarkerBesideProgram)) ||
                             present(joined(programFolder, installMarkerUnderPrefix));
    // An installed copy never writes beside itself, so its folder is not tried.
    surroundings.programFolderWritable = !surroundings.installed && folderWritable(programFolder);
    surroundings.dataFolder = dataFolderFrom(environment);
    return surroundings;
}

std::optional<std::string> firstStartNotice(const RecordsLocation& location, bool recordsExist) {
    if (!location.inDataFolder || recordsExist) return std::nullopt;
    return "記録ファイルをここに作ります。\r\n" + location.path + "\r\nこの案内は初めて起動したときだけ出ます。";
}

DefaultRecordsFile defaultRecordsFile() {
    const RecordsLocation location = chooseRecordsLocation(lookAround(programFolder()));
    if (location.inDataFolder) {
        // A folder that cannot be made shows up when the records file is made.
        std::error_code ignored;
        std::filesystem::create_directories(pathFromUtf8(location.folder), ignored);
    }
    return {location.path, firstStartNotice(location, present(pathFromUtf8(location.path)))};
}

void tellBeforeStart(const std::string& notice) {
#ifdef _WIN32
    MessageBoxW(nullptr, wideFromUtf8(notice).c_str(), wideFromUtf8(noticeTitle).c_str(), MB_OK | MB_ICONINFORMATION);
#else
    // One line: the box's line breaks become blanks.
    std::string line;
    for (const char c : notice)
        if (c != '\r') line += c == '\n' ? ' ' : c;
    std::cerr << "yubisaki: " << line << "\n";
#endif
}

}  // namespace yubisaki
