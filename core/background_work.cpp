// background_work.cpp: a thread for one piece of work at a time.
#include "core/background_work.h"

#include <system_error>

namespace yubisaki {

bool BackgroundWork::start(std::function<void()> work) {
    if (running_.load()) return false;
    wait();  // the last thread has ended its work: take it back
    if (!threaded) {
        work();
        return true;
    }
    running_ = true;
    try {
        thread_ = std::thread([this, work = std::move(work)] {
            work();
            running_ = false;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the work waits for the next chance.
        running_ = false;
        return false;
    }
    return true;
}

void BackgroundWork::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace yubisaki
