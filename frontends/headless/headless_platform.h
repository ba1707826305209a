// headless_platform.h: simulated windows, timers and boxes on a virtual clock.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontends/headless/run_headless.h"
#include "core/per_window.h"
#include "core/platform.h"
#include "core/random_source.h"
#include "core/timer_schedule.h"
#include "shell/program.h"
#include "shell/script.h"

namespace yubisaki {

class HeadlessPlatform final : public Platform {
public:
    using Json = nlohmann::ordered_json;

    HeadlessPlatform(const FrontEndOptions& options, std::istream& in, std::ostream& out);

    int run();
    // Plays a replay script through the shell's driver on the virtual clock, reading no input.
    int replay(std::string_view script);

    void setCaption(WindowId window, std::string_view text) override;
    void showWindow(WindowId window) override;
    void hideWindow(WindowId window) override;
    void closeWindow(WindowId window) override;
    void setGeometry(WindowId, Geometry) override {}
    void setTimer(WindowId window, int intervalMs) override;
    int messageBox(std::string_view text, std::optional<std::string_view> title, Buttons buttons) override;
    double random() override { return random_.next(); }
    void reseedRandomFromClock() override { random_.reseed(static_cast<std::uint64_t>(now_)); }
    void quit() override { quit_ = true; }
    void recordsReport(RecordsOp op, const std::string& path, const std::string& detail) override;

private:
    // The next command or faulty line, blank lines and comments passed over;
    // nothing at the end of input.
    std::optional<ScriptLine> readCommand();
    void execute(const ScriptCommand& command);
    void deliverTicks(int count);
    void waitFor(std::int64_t milliseconds);
    void tickAt(const TimerSchedule::Due& due);  // the clock moves to the tick's time
    void keyStroke(const Key& key, int downs);
    void singleKeyEvent(const ScriptCommand& command);
    void queueRandom(const std::vector<double>& values);

    std::string nameOf(WindowId window) const;  // as the protocol names it
    void emit(const Json& event);
    void error(const std::string& message);
    void emitState();
    void emitSync(const std::optional<std::string>& id);
    void emitBoard();

    std::istream& in_;
    std::ostream& out_;
    RandomSource random_;
    TimerSchedule timers_;
    std::int64_t now_ = 0;
    PerWindow<std::string> captions_;
    PerWindow<bool> shown_;
    bool inputEnded_ = false;
    bool quit_ = false;
    Program program_;  // last: it talks to everything above
};

}  // namespace yubisaki
