#include <platform/net/HTTPHeaderFields.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::net::isValidHeaderValue;

TEST(HTTPHeaderFieldsTest, AValueTravelsUnlessItHoldsAControlCharacterOtherThanTab) {
    struct Case {
        const char* name;
        std::string value;
        bool valid;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"token", "3f0c9a52-7d1e-4b8a-9c63-2e5f1a7b0d41", true},
        {"spaces, tab and punctuation", "Bearer a=b; c,\td \"e\"", true},
        {"UTF-8", "Jo\xC3\xA3o", true},
        {"CR LF", "abc\r\nX-Injected: 1", false},
        {"LF alone", "abc\n", false},
        {"CR alone", "\rabc", false},
        {"NUL", std::string("ab\0c", 4), false},
        {"escape", "a\x1b[0m", false},
        {"unit separator", "a\x1f", false},
        {"DEL", "a\x7f", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidHeaderValue(c.value), c.valid) << c.name;
}

} // namespace
