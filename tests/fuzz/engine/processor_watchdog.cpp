// processor_watchdog.cpp: every fuzzer's hang check, in the processor time one input has taken.
//
// libFuzzer's own -timeout counts wall time, and a loaded machine stretches
// that: an input of a tenth of a second has stood for half a minute while
// builds beside it took the processors and the memory. A hang burns
// processor time; a wait behind other programs does not. The link wraps
// libFuzzer's call of LLVMFuzzerTestOneInput in the one below, which times
// each input; an input past the limit aborts, and libFuzzer keeps it as a
// crash.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

extern "C" int __real_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr std::int64_t limitNanoseconds = 30'000'000'000;  // the processor time one input may take
constexpr auto lookEvery = std::chrono::milliseconds(200);
constexpr std::int64_t idle = -1;

// The process's processor time, every thread counted: a program under test
// that spins in a thread of its own hangs too.
std::int64_t processorNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

std::atomic<std::int64_t> inputBegan{idle};

void watch() {
    for (;;) {
        std::this_thread::sleep_for(lookEvery);
        const std::int64_t began = inputBegan.load();
        if (began == idle) continue;
        const std::int64_t took = processorNanoseconds() - began;
        if (took <= limitNanoseconds) continue;
        std::fprintf(stderr, "processor_watchdog: one input has taken %.1f s of processor time\n",
                     static_cast<double>(took) / 1e9);
        std::abort();
    }
}

}  // namespace

extern "C" int __wrap_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::once_flag started;
    std::call_once(started, [] { std::thread(watch).detach(); });
    inputBegan.store(processorNanoseconds());
    const int result = __real_LLVMFuzzerTestOneInput(data, size);
    inputBegan.store(idle);
    return result;
}
