// records_location.h: where the records file lives when --records does not say: beside the program, or in
// the player's data folder when the program is installed or its folder cannot be written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/localized.h"

namespace yubisaki {

inline constexpr std::string_view recordsFileName = "ゆびさき帳 .Txt";
// The title of the box that says where the records are.
inline constexpr std::string_view noticeTitle = translatable("記録ファイル");

// Markers that an install leaves, relative to the program's folder: the
// Windows installer writes one beside yubisaki.exe; an install under a
// prefix (cmake --install, the Debian package) has one in share/yubisaki.
inline constexpr std::string_view installMarkerBesideProgram = "yubisaki.installed";
inline constexpr std::string_view installMarkerUnderPrefix = "../share/yubisaki/installed";

// What the rule looks at, gathered by lookAround() or scripted by a test.
struct RecordsSurroundings {
    std::string programFolder;
    bool programFolderWritable = true;
    bool installed = false;  // an install marker is there
    // The player's data folder for this program ($XDG_DATA_HOME/yubisaki,
    // ~/.local/share/yubisaki, %APPDATA%\yubisaki); empty when unknown.
    std::string dataFolder;
};

struct RecordsLocation {
    std::string folder;
    std::string path;  // the records file in `folder`
    bool inDataFolder = false;
    // In the data folder because the program's own folder cannot be written
    // (a portable copy on a read-only medium): that folder, else empty.
    std::string unwritableProgramFolder;
    // Why there is no place for the records: the program does not start.
    std::optional<std::string> problem{};
};

// A portable copy keeps its records beside itself; an installed copy, or one
// whose folder cannot be written, keeps them in the data folder. An
// installed copy never writes beside itself: with no data folder known
// there is no place.
RecordsLocation chooseRecordsLocation(const RecordsSurroundings& surroundings);

// A variable of the environment, as UTF-8; nothing when it is not set.
using Environment = std::optional<std::string> (*)(const char* name);
std::optional<std::string> systemEnvironment(const char* name);

// Whether the folder can be written, the markers and the data folder, as
// they are for a program in `programFolder`.
RecordsSurroundings lookAround(const std::string& programFolder, Environment environment = systemEnvironment);

// The player's home folder as the system's password database has it; nothing
// when it has none (or on Windows).
using HomeLookup = std::optional<std::string> (*)();
std::optional<std::string> passwordDatabaseHome();

// The data folder for the program from the environment: XDG_DATA_HOME (when
// absolute) or HOME/.local/share on POSIX, the home of the password database
// when HOME is not set; APPDATA on Windows; empty when unknown.
std::string dataFolderFrom(Environment environment, HomeLookup home = passwordDatabaseHome);

// Whether a new file can be made in the folder: tried, not guessed from
// permission bits, which neither root nor Windows' access lists honour.
bool folderWritable(const std::string& folder);

// What the first start in the data folder tells the player, once: the
// records file does not exist yet then, and does from that start on.
std::optional<std::string> firstStartNotice(const RecordsLocation& location, bool recordsExist);

// The records file to use by default, and the notice for the player if this
// is the first start there. With `makeFolder` the data folder is made when
// it is the records' folder; a run that only reads (the board, a replay)
// leaves a fresh account as it was.
struct DefaultRecordsFile {
    std::string path;
    std::optional<std::string> notice;
    // Why the records have no place (no data folder known for an installed
    // copy, one that cannot be made): said instead of the notice, and the
    // program does not start.
    std::optional<std::string> problem{};
};
// The data folder made when it is missing; why it cannot be, in Japanese.
std::optional<std::string> makeDataFolder(const std::string& folder);
// `makeFolder`: false for what only reads (the board, a replay), which makes no data folder.
DefaultRecordsFile defaultRecordsFile(bool makeFolder = true);

// Says the notice on standard error, in one line, before a front end
// without boxes of its own starts.
void tellBeforeStart(const std::string& notice);

}  // namespace yubisaki
