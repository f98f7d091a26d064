#pragma once
// Test parameters print as the runtime's name rather than as bytes, and test names carry it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "image/runtime.h"

namespace sim {

inline void PrintTo(Runtime runtime, std::ostream* out) {
    *out << RuntimeName(runtime);
}

}  // namespace sim

namespace testing_support {

// "runtime_1_10_26": test names allow no dots.
inline std::string RuntimeSuffix(sim::Runtime runtime) {
    std::string name = "runtime_" + std::string(sim::RuntimeName(runtime));
    for (char& c : name) {
        if (c == '.') {
            c = '_';
        }
    }
    return name;
}

inline std::string RuntimeTestName(const ::testing::TestParamInfo<sim::Runtime>& info) {
    return RuntimeSuffix(info.param);
}

}  // namespace testing_support
