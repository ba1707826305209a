// private_file.cpp: the key file made for its owner alone, by each system's own means.
#include "shell/world/private_file.h"

#include "core/file_errors.h"

#include <cerrno>
#include <random>

#ifdef _WIN32
#include <vector>

#include "core/wide_text.h"
#include "core/windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace yubisaki::world {

namespace {
// The file is written under a name of its own beside the one asked for, then put in place at once, so
// that a reader (another copy of the program) finds either no file or the whole of it.
std::string temporarySuffix() {
    std::random_device random;
    static constexpr char digits[] = "0123456789abcdef";
    std::string suffix = ".tmp-";
    for (int at = 0; at < 16; ++at) suffix += digits[random() % 16];
    return suffix;
}
}  // namespace

#ifdef _WIN32
namespace {

// The current user's SID, from the process's own token.
std::optional<std::vector<unsigned char>> currentUser() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    const bool got = size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    if (!got) return std::nullopt;
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    const DWORD sidSize = GetLengthSid(sid);
    const auto* bytes = static_cast<const unsigned char*>(sid);
    return std::vector<unsigned char>(bytes, bytes + sidSize);
}

// Read, write and delete: a key is never run.
constexpr DWORD ownerRights = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;

// A DACL of one entry, the owner's, marked protected so that the folder's
// inheritable entries (Users, Everyone) are not added to it.
struct OwnerOnly {
    std::vector<unsigned char> acl;
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{};

    bool build(std::vector<unsigned char>& sid) {
        const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + static_cast<DWORD>(sid.size());
        acl.assign(size, 0);
        auto* list = reinterpret_cast<ACL*>(acl.data());
        if (!InitializeAcl(list, size, ACL_REVISION) ||
            !AddAccessAllowedAce(list, ACL_REVISION, ownerRights, sid.data()) ||
            !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE) ||
            !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            return false;
        attributes = {sizeof attributes, &descriptor, FALSE};
        return true;
    }
};

}  // namespace

std::optional<std::string> makePrivateFile(const std::string& path, const std::string& text) {
    auto sid = currentUser();
    OwnerOnly security;
    if (!sid || !security.build(*sid)) return lastError();
    const std::wstring widePath = wideFromUtf8(path);
    const std::wstring wideWritten = wideFromUtf8(path + temporarySuffix());
    const HANDLE file = CreateFileW(wideWritten.c_str(), GENERIC_WRITE, 0, &security.attributes, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lastError();
    DWORD written = 0;
    bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                 written == text.size() && FlushFileBuffers(file);
    std::string reason = whole ? "" : lastError();
    CloseHandle(file);
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a file that is there; its DACL goes with it.
    if (whole && !MoveFileExW(wideWritten.c_str(), widePath.c_str(), MOVEFILE_WRITE_THROUGH)) {
        whole = false;
        reason = lastError();
    }
    if (whole) return std::nullopt;
    DeleteFileW(wideWritten.c_str());
    return reason;
}
#else
std::optional<std::string> makePrivateFile(const std::string& path, const std::string& text) {
    const std::string writtenPath = path + temporarySuffix();
    const int file = open(writtenPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) return lastError();
    const ssize_t written = write(file, text.data(), text.size());
    bool whole = written == static_cast<ssize_t>(text.size()) && fsync(file) == 0;
    std::string reason = whole                                                         ? ""
                         : written >= 0 && written < static_cast<ssize_t>(text.size()) ? partlyWritten
                                                                                       : lastError();
    close(file);
    // link() fails on a name that is there: the file appears whole or not at all. A file system
    // without links (FAT) gets a rename when the name is free, with a moment's race against
    // another copy.
    if (whole && link(writtenPath.c_str(), path.c_str()) != 0) {
        int failure = errno;
        const bool linksMissing = failure == EPERM || failure == EOPNOTSUPP || failure == ENOSYS;
        struct stat there {};
        if (linksMissing && lstat(path.c_str(), &there) == 0)
            failure = EEXIST;
        else if (linksMissing)
            failure = rename(writtenPath.c_str(), path.c_str()) == 0 ? 0 : errno;
        if (failure != 0) {
            whole = false;
            reason = errnoText(failure);
        }
    }
    unlink(writtenPath.c_str());
    return whole ? std::nullopt : std::optional<std::string>(reason);
}
#endif

}  // namespace yubisaki::world
