/*
 * Puts a manual clock under the main loop, so that tests move time by hand.
 */
#include "tessaline/testing/VirtualTime.hpp"

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>

namespace tessaline::testing {

VirtualTime::VirtualTime(double start) : clock_(std::make_shared<platform::ManualClock>(start)) {
    platform::setClock(clock_);
    // The loop is reset once the new clock is in place; the destructor resets it before taking the
    // clock away.
    tessaline::platform::TestHooks::reset(platform::MainLoop::main());
}

VirtualTime::~VirtualTime() {
    tessaline::platform::TestHooks::reset(platform::MainLoop::main());
    platform::setClock(nullptr);
}

void VirtualTime::advance(double seconds) {
    platform::MainLoop::main().advance(seconds);
}

void VirtualTime::runUntilIdle() {
    platform::MainLoop::main().runUntilIdle();
}

} // namespace tessaline::testing
