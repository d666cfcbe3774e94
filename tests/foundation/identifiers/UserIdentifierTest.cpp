/*
 * Checks how the user identifier is stored and how Auth, which pairs it with a token, is written
 * to and read from JSON. An absent identifier is allowed in both, but a token is required.
 */
#include <gtest/gtest.h>

#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "foundation/persistence/FileStorage.hpp"

#include <tessaline/testing/TemporaryStores.hpp>

#include <optional>
#include <string>

namespace tessaline {
namespace {

using platform::Json;

// The value is written as an optional but read as plain text, so a present optional must be stored
// without any wrapping. The second read opens "user.data" directly, which shows that the record
// lands in that file.
TEST(UserIdentifierTest, IsWrittenAsOptionalTextAndReadAsText) {
    testing::TemporaryStores stores;
    const auto& persistence = UserIdentifier::shared().persistence();
    persistence.write(std::optional<std::string>("user-1"), Persistence::userIdentifier,
                      StorageExpiry::never());
    EXPECT_EQ(persistence.get<std::string>(Persistence::userIdentifier), "user-1");
    EXPECT_EQ(FileStorage::open("user.data")->get<std::string>(Persistence::userIdentifier),
              "user-1");

    // An answer without one stores null, which reads as nothing.
    persistence.write(std::optional<std::string>(), Persistence::userIdentifier,
                      StorageExpiry::never());
    EXPECT_EQ(persistence.get<std::string>(Persistence::userIdentifier), std::nullopt);
}

TEST(AuthTest, TheUserIdentifierIsLeftOutWhenAbsentAndTheTokenIsRequired) {
    EXPECT_EQ(platform::json::dump(Json(Auth{.userIdentifier = std::nullopt, .authToken = "t"})),
              R"({"authToken":"t"})");
    EXPECT_EQ(platform::json::dump(Json(Auth{.userIdentifier = "u", .authToken = "t"})),
              R"({"userIdentifier":"u","authToken":"t"})");

    EXPECT_EQ(Auth::decode(Json::parse(R"({"authToken":"t"})")),
              (Auth{.userIdentifier = std::nullopt, .authToken = "t"}));
    // A missing token fails the decode, and so does a number in its place, because 5 is not
    // converted to text.
    EXPECT_FALSE(Auth::decode(Json::parse(R"({"userIdentifier":"u"})")));
    EXPECT_FALSE(Auth::decode(Json::parse(R"({"authToken":5})")));
}

} // namespace
} // namespace tessaline
