// headless_run.h: runs the real program in headless mode on a script and reads its events.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace yubisaki::testing {

struct HeadlessRun {
    std::vector<nlohmann::json> events;  // one per line of standard output
    int status = -1;                     // exit status of the process

    // Events with "ev" equal to `kind`, in order.
    std::vector<nlohmann::json> only(const std::string& kind) const;
    // The text of every box, in order.
    std::vector<std::string> boxTexts() const;
};

// Runs `build/yubisaki --ui headless --records RECORDS [extra]` with `script`
// on standard input.
HeadlessRun runHeadlessScript(const std::string& script, const std::string& recordsPath,
                              const std::string& extraArguments = "");

}  // namespace yubisaki::testing
