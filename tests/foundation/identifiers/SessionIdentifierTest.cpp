/*
 * Checks the session identifier, which is the start time in whole seconds times a thousand and
 * lasts as long as calls follow closely enough. A virtual clock replaces real waiting, and
 * temporary stores hold the record that carries a session over a restart.
 */
#include <gtest/gtest.h>

#include "foundation/identifiers/SessionIdentifier.hpp"
#include "foundation/persistence/FileStorage.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/FileManager.hpp>
#include <tessaline/platform/KeyedArchive.hpp>

#include <string>

namespace tessaline {
namespace {

class SessionIdentifierTest : public ::testing::Test {
protected:
    std::int64_t session() { return SessionIdentifier::shared().sessionIdentifier(); }

    testing::TemporaryStores stores_;
    // The fraction shows that seconds are cut and not rounded: 1700000000.75 gives 1700000000000.
    testing::VirtualTime time_{1700000000.75};
};

TEST_F(SessionIdentifierTest, AFirstCallAnswersTheWholeSecondsTimesAThousand) {
    EXPECT_EQ(session(), 1700000000000);
}

// Gaps are cut to whole minutes before the comparison. 1859.9 seconds are 30 minutes and keep the
// session, while 1860 are 31 and renew it.
TEST_F(SessionIdentifierTest, ASessionIsRenewedOnlyAfterMoreThanThirtyWholeMinutes) {
    struct Case {
        double gap;
        bool renewed;
    };
    const Case cases[] = {
        {30 * 60 + 59.9, false}, // 30 whole minutes
        {31 * 60, true},
        {-3600, false}, // the clock went back
    };
    for (const auto& c : cases) {
        // Memory and file must both be emptied, or the next case would go on with the old session.
        testing::TemporaryStores::restart();
        FileStorage::open("session.data")->clearAll();
        time_.clock().set(1700000000.75);
        std::int64_t first = session();
        time_.clock().advance(c.gap);
        std::int64_t second = session();
        if (c.renewed)
            EXPECT_EQ(second, static_cast<std::int64_t>(time_.now()) * 1000) << c.gap;
        else
            EXPECT_EQ(second, first) << c.gap;
    }
}

// The limit counts from the last call, not from the session's start.
TEST_F(SessionIdentifierTest, EveryCallMovesTheStoredDate) {
    std::int64_t first = session();
    for (int i = 0; i < 18; ++i) { // three hours, a call every ten minutes
        time_.clock().advance(600);
        EXPECT_EQ(session(), first);
    }
}

TEST_F(SessionIdentifierTest, TheSessionOutlivesARestart) {
    std::int64_t first = session();
    testing::TemporaryStores::restart();
    time_.clock().advance(60);
    EXPECT_EQ(session(), first);

    auto bytes = platform::FileManager::contents(stores_.storeFile("session.data"));
    ASSERT_TRUE(bytes);
    auto dictionary = platform::KeyedArchive::unarchive(*bytes, "storage");
    ASSERT_TRUE(dictionary);
    // The stored date is that of the second call, 1700000060.75 less the 978307200 seconds between
    // 1970 and 2001, while the identifier stays that of the first.
    const auto& entry = dictionary->at("zembrioPay_session");
    // The date in seconds since 2001.
    EXPECT_EQ(
        std::string(entry.begin(), entry.end()),
        R"({"expires":64092211200,"value":{"date":721692860.75,"identifier":1700000000000}})");
}

TEST_F(SessionIdentifierTest, AnUnreadableRecordStartsANewSession) {
    std::int64_t first = session();
    FileStorage::open("session.data")
        ->write(std::string("junk"), "zembrioPay_session", StorageExpiry::never());
    // One second later the new identifier is 1000 higher, which tells it from the old one.
    time_.clock().advance(1);
    EXPECT_EQ(session(), first + 1000);
}

} // namespace
} // namespace tessaline
