#pragma once
// Waiting for work on another thread that may hang on a lock it should have: a hang would keep
// the process from ever ending, so it ends the process instead, and ctest reports the test as
// failed.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace testing_support {

// Long enough for any machine to finish the work; a wait that runs out means the work hangs.
inline constexpr std::chrono::seconds kHangLimit{60};

template <typename T>
void WaitOrEnd(const std::future<T>& work, const char* what) {
    if (work.wait_for(kHangLimit) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not finish: it waits for a lock it should have\n", what);
        std::fflush(stderr);
        std::_Exit(3);
    }
}

}  // namespace testing_support
