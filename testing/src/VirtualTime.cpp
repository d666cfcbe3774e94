#include "tessaline/testing/VirtualTime.hpp"

#include <tessaline/platform/dispatch/MainLoop.hpp>

namespace tessaline::testing {

VirtualTime::VirtualTime(double start) : clock_(std::make_shared<platform::ManualClock>(start)) {
    platform::setClock(clock_);
    platform::MainLoop::main().resetForTesting();
}

VirtualTime::~VirtualTime() {
    platform::MainLoop::main().resetForTesting();
    platform::setClock(nullptr);
}

void VirtualTime::advance(double seconds) {
    platform::MainLoop::main().advance(seconds);
}

void VirtualTime::runUntilIdle() {
    platform::MainLoop::main().runUntilIdle();
}

} // namespace tessaline::testing
