#pragma once
// Waiting for the started kit's answers, for tests whose answers may change nothing visible.

#include <gtest/gtest.h>

#include "foundation/networking/URLSessionClient.hpp"
#include "sdk/ZembrioPayCore.hpp"

#include <tessaline/testing/KitEnvironment.hpp>

#include <memory>

namespace tessaline::testsupport {

/// Pumps the main loop until the started core's client has handled every answer it was waiting
/// for. The transport holds itself while a request is under way, so once the client is its only
/// holder again every outcome is on the main queue.
inline void handleEveryAnswer(testing::KitEnvironment& kit) {
    auto& transport =
        dynamic_cast<URLSessionClient&>(detail::FacadeAccess::core()->client()->httpClient());
    std::weak_ptr<URLSessionClient> weak = transport.weak_from_this();
    ASSERT_TRUE(kit.waitFor([&] { return weak.use_count() == 1; }));
    kit.time().runUntilIdle();
}

} // namespace tessaline::testsupport
