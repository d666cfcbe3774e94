/*
 * Checks the record of when the device was first used and when tokens arrived, which is kept both
 * in a file and in the keychain. Reads prefer the file and fall back to the keychain, while the
 * recording calls write to both. The fixture reads each store directly, so a test can tell which
 * of them holds what. Time is virtual and moves only when a test advances it, so dates can be
 * compared exactly.
 */
#include <gtest/gtest.h>

#include "foundation/identifiers/UsageStatus.hpp"

#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/KeychainStorage.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <optional>

namespace tessaline {
namespace {

using platform::Date;

class UsageStatusTest : public ::testing::Test {
protected:
    std::optional<Usage> inFile() { return DefaultStorage::open()->get<Usage>("zembrioPayUsage"); }
    std::optional<Usage> inKeychain() { return KeychainStorage().get<Usage>("zembrioPayUsage"); }
    UsageStatus& status() { return UsageStatus::shared(); }

    testing::TemporaryStores stores_;
    testing::VirtualTime time_;
};

TEST_F(UsageStatusTest, AFreshDeviceHasNoRecordUntilItsFirstUse) {
    EXPECT_EQ(status().usage(), std::nullopt);
    status().recordFirstUse();

    Usage expected{.firstUsageDate = Date(time_.now())};
    EXPECT_EQ(inFile(), expected);
    EXPECT_EQ(inKeychain(), expected);
    EXPECT_EQ(status().usage(), expected);

    // A later first use changes nothing.
    time_.clock().advance(60);
    // A minute has passed, so a rewritten record would show a later date.
    status().recordFirstUse();
    EXPECT_EQ(inFile(), expected);
}

// After the file is lost, the keychain record still counts as the first use. recordFirstUse then
// finds a record and writes nothing, so the file stays empty.
TEST_F(UsageStatusTest, ARecordOnlyInTheKeychainCountsAndIsNotCopiedToTheFile) {
    Usage kept{.firstUsageDate = Date(1600000000)};
    KeychainStorage().write(kept, "zembrioPayUsage", StorageExpiry::never());

    EXPECT_EQ(status().usage(), kept);
    status().recordFirstUse();
    EXPECT_EQ(inFile(), std::nullopt);
}

// Each store gets a different date, so the answer shows which one was read.
TEST_F(UsageStatusTest, TheFileRecordWinsOverTheKeychains) {
    KeychainStorage().write(Usage{.firstUsageDate = Date(1)}, "zembrioPayUsage",
                            StorageExpiry::never());
    DefaultStorage::open()->write(Usage{.firstUsageDate = Date(2)}, "zembrioPayUsage",
                                  StorageExpiry::never());
    EXPECT_EQ(status().usage()->firstUsageDate, Date(2));
}

// The first token sets both token dates; a later one moves only lastAuthUpdateDate. With a start
// at 0 and tokens at 100 and 200, the record ends as 0, 100 and 200.
TEST_F(UsageStatusTest, TokensMoveTheTokenDatesInBothStores) {
    const Date first(time_.now());
    status().recordFirstUse();

    time_.clock().advance(100);
    const Date firstToken(time_.now());
    status().recordToken();
    Usage afterFirst{
        .firstUsageDate = first, .firstAuthReceived = firstToken, .lastAuthUpdateDate = firstToken};
    EXPECT_EQ(inFile(), afterFirst);
    EXPECT_EQ(inKeychain(), afterFirst);

    time_.clock().advance(100);
    status().recordToken();
    Usage afterSecond{.firstUsageDate = first,
                      .firstAuthReceived = firstToken,
                      .lastAuthUpdateDate = Date(time_.now())};
    EXPECT_EQ(inFile(), afterSecond);
    EXPECT_EQ(inKeychain(), afterSecond);
}

// With no earlier record, the token also counts as the first use.
TEST_F(UsageStatusTest, AFirstTokenWithoutRecordDatesAllThreeNow) {
    status().recordToken();
    const Date now(time_.now());
    Usage expected{.firstUsageDate = now, .firstAuthReceived = now, .lastAuthUpdateDate = now};
    EXPECT_EQ(inFile(), expected);
    EXPECT_EQ(inKeychain(), expected);
}

TEST_F(UsageStatusTest, RemovingTakesTheRecordFromBothStores) {
    status().recordToken();
    status().removeUsage();
    EXPECT_EQ(inFile(), std::nullopt);
    EXPECT_EQ(inKeychain(), std::nullopt);
    // Nothing may be remembered in memory once both stores are empty.
    EXPECT_EQ(status().usage(), std::nullopt);
}

// Dates are written as seconds from the reference date, so a clock set to that offset plus
// 700000000 gives 700000000. Absent dates are left out, not written as null.
TEST_F(UsageStatusTest, TheRecordIsWrittenWithOnlyThePresentDates) {
    time_.clock().set(Date::referenceOffset + 700000000);
    status().recordFirstUse();
    auto data =
        platform::security::Keychain::copyData({.service = "", .account = "zembrioPayUsage"});
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(data->begin(), data->end()), R"({"firstUsageDate":700000000})");
}

} // namespace
} // namespace tessaline
