/*
 * Checks that version() agrees with the version macros, both as the whole string and as major,
 * minor and patch joined by dots.
 */
#include <gtest/gtest.h>

#include <tessaline/Tessaline.hpp>

#include <string>

namespace tessaline {
namespace {

TEST(Version, TheLibraryAnswersTheVersionItsHeadersName) {
    EXPECT_EQ(version(), TESSALINE_VERSION_STRING);
    EXPECT_EQ(version(), std::to_string(TESSALINE_VERSION_MAJOR) + "." +
                             std::to_string(TESSALINE_VERSION_MINOR) + "." +
                             std::to_string(TESSALINE_VERSION_PATCH));
}

} // namespace
} // namespace tessaline
