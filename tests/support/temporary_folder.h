// temporary_folder.h: a folder of its own in the system's temporary folder, for the files a test writes.
#pragma once

#include <filesystem>
#include <string>

namespace yubisaki::testing {

// Made afresh with a name no other process or test can have; removed with
// everything in it (made read-only or not) when it goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "yubisaki");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of a file `name` in the folder, as the program takes paths.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The whole of a file as bytes; empty when it cannot be read.
std::string fileText(const std::filesystem::path& path);

}  // namespace yubisaki::testing
