// headless_run.cpp: the program as a child process, fed a script through a file.
#include "support/headless_run.h"
#include "support/temporary_folder.h"

#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#ifndef YUBISAKI_BINARY
#error "YUBISAKI_BINARY must name the program under test"
#endif

namespace yubisaki::testing {

namespace {
// Runs the program through a shell with its input redirected from a script file, then turns each
// output line into a JSON event that the query methods filter by kind. Paths are single-quoted for
// that shell, with an inner quote closed, escaped and reopened, so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}
}  // namespace

std::vector<nlohmann::json> HeadlessRun::only(const std::string& kind) const {
    std::vector<nlohmann::json> found;
    for (const auto& event : events)
        if (event.value("ev", "") == kind) found.push_back(event);
    return found;
}

std::vector<std::string> HeadlessRun::boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : only("box")) texts.push_back(box["text"].get<std::string>());
    return texts;
}

HeadlessRun runHeadlessScript(const std::string& script, const std::string& recordsPath,
                              const std::string& extraArguments) {
    const TemporaryFolder folder("yubisaki-script");
    const std::string scriptPath = folder.file("script.txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the shell opens it.
    std::ofstream(scriptPath, std::ios::binary) << script;
    // extraArguments goes in unquoted, so the shell can split it into several arguments.
    const std::string command = std::string(quoted(YUBISAKI_BINARY)) + " --ui headless --records " +
                                quoted(recordsPath) + " " + extraArguments + " < " + quoted(scriptPath);
    HeadlessRun run;
    FILE* output = ::popen(command.c_str(), "r");
    if (output) {
        std::string line;
        // An int keeps EOF distinct from the byte 0xFF.
        for (int c; (c = std::fgetc(output)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            // With exceptions off, a line that is not JSON becomes a discarded value and still
            // takes its place in events.
            run.events.push_back(nlohmann::json::parse(line, nullptr, false));
            line.clear();
        }
        const int status = ::pclose(output);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

}  // namespace yubisaki::testing
