// records_location.cpp: the records file beside a portable copy, in the data folder for an installed one.
#include "app/records_location.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "core/localized.h"
#include "core/paths.h"
#include "core/program_folder.h"

#ifdef _WIN32
#include "core/wide_text.h"
#include "core/windows_api.h"
#else
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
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
    if (surroundings.installed && surroundings.dataFolder.empty())
        return {
            "", "", false, "",
            localized("記録ファイルを置く場所がわかりません。インストールされたプログラムは記録をデータフォルダーに"
                      "置きますが、XDG_DATA_HOME も HOME も設定されておらず、ユーザーのホームフォルダーもわかりません。"
                      "記録ファイルは --records FILE で指定できます。")};
    // A portable copy with no data folder known has nowhere better: the
    // shell then says why the file beside it could not be made.
    const bool inDataFolder = leave && !surroundings.dataFolder.empty();
    const std::string& folder = inDataFolder ? surroundings.dataFolder : surroundings.programFolder;
    const bool unwritable = inDataFolder && !surroundings.installed;
    return {folder, utf8FromPath(joined(folder, recordsFileName)), inDataFolder,
            unwritable ? surroundings.programFolder : std::string()};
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

std::optional<std::string> passwordDatabaseHome() {
#ifdef _WIN32
    return std::nullopt;
#else
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < 1u << 20)
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/') return std::nullopt;
    return std::string(found->pw_dir);
#endif
}

std::string dataFolderFrom(Environment environment, HomeLookup home) {
#ifdef _WIN32
    (void)home;
    if (const auto appData = environment("APPDATA"); usable(appData)) return utf8FromPath(joined(*appData, "yubisaki"));
#else
    // A relative XDG_DATA_HOME is invalid and is to be ignored.
    if (const auto dataHome = environment("XDG_DATA_HOME"); usable(dataHome) && dataHome->front() == '/')
        return utf8FromPath(joined(*dataHome, "yubisaki"));
    if (const auto set = environment("HOME"); usable(set)) return utf8FromPath(joined(*set, ".local/share/yubisaki"));
    if (const auto known = home(); usable(known)) return utf8FromPath(joined(*known, ".local/share/yubisaki"));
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
    const std::string why =
        location.unwritableProgramFolder.empty()
            ? ""
            : localized("プログラムのフォルダー（") + location.unwritableProgramFolder +
                  (localized("）には書き込めないため、記録ファイルはデータフォルダーに置きます。") + "\r\n");
    return why + (localized("記録ファイルをここに作ります。") + "\r\n") + location.path +
           ("\r\n" + localized("この案内は初めて起動したときだけ出ます。"));
}

std::optional<std::string> makeDataFolder(const std::string& folder) {
    std::error_code failed;
    const std::filesystem::path path = pathFromUtf8(folder);
    if (std::filesystem::is_directory(path, failed)) return std::nullopt;
    std::filesystem::create_directories(path, failed);
    if (!failed) return std::nullopt;
    // The first thing on the way that is there but no folder, if any, is named.
    std::string reason = failed.message();
    for (std::filesystem::path part = path; !part.empty() && part != part.parent_path(); part = part.parent_path()) {
        std::error_code ignored;
        const auto status = std::filesystem::status(part, ignored);
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
            reason = utf8FromPath(part) + localized(" はフォルダーではなくファイルです");
            break;
        }
    }
    return (localized("記録を置くフォルダーを作れません。") + "\r\n") + folder + ("\r\n" + localized("理由: ")) +
           reason + ("\r\n" + localized("記録ファイルは --records FILE で指定できます。"));
}

DefaultRecordsFile defaultRecordsFile(bool makeFolder) {
    const RecordsLocation location = chooseRecordsLocation(lookAround(programFolder()));
    if (location.problem) return {"", std::nullopt, location.problem};
    if (location.inDataFolder && makeFolder)
        if (auto problem = makeDataFolder(location.folder)) return {location.path, std::nullopt, std::move(problem)};
    return {location.path, firstStartNotice(location, present(pathFromUtf8(location.path)))};
}

void tellBeforeStart(const std::string& notice) {
    // One line: the box's line breaks become blanks. The front ends with
    // windows of their own tell it in a box; this is for the others.
    std::string line;
    for (const char c : notice)
        if (c != '\r') line += c == '\n' ? ' ' : c;
    std::cerr << "yubisaki: " << line << "\n";
}

}  // namespace yubisaki
