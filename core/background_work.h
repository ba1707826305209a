// background_work.h: one piece of work at a time off the user-interface thread, for file work the player need not wait for.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace yubisaki {

// Where the build has threads the work runs on one of its own; elsewhere
// (the browser build) it runs at once, in the call that starts it. The work
// must touch nothing that the user-interface thread uses.
class BackgroundWork {
public:
    BackgroundWork() = default;
    ~BackgroundWork() { wait(); }  // work under way is finished, never cut off
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    static constexpr bool threaded =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        false;
#else
        true;
#endif

    bool busy() const { return running_.load(); }
    // Starts `work` unless earlier work is still running; says whether it started.
    bool start(std::function<void()> work);
    // Until the work under way, if any, has ended.
    void wait();

private:
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace yubisaki
