/*
 * Generates UUIDs and checks their text: the layout and character set on 64 samples, then
 * uniqueness while four threads generate at once.
 */
#include <gtest/gtest.h>

#include <tessaline/platform/UUID.hpp>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(UUIDTest, TextIsUpperCaseVersion4) {
    for (int i = 0; i < 64; ++i) {
        std::string text = tessaline::platform::UUID().uuidString();
        ASSERT_EQ(text.size(), 36u);
        for (std::size_t j = 0; j < text.size(); ++j) {
            if (j == 8 || j == 13 || j == 18 || j == 23) {
                EXPECT_EQ(text[j], '-') << text;
            } else {
                EXPECT_TRUE((text[j] >= '0' && text[j] <= '9') ||
                            (text[j] >= 'A' && text[j] <= 'F'))
                    << text;
            }
        }
        EXPECT_EQ(text[14], '4') << text;
        // Index 19 follows the third hyphen. Its top two bits are the variant, binary 10, which
        // leaves the digits 8, 9, A and B.
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
    }
}

TEST(UUIDTest, ValuesAreUniqueAcrossThreads) {
    std::mutex mutex;
    std::set<std::string> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            // Each thread fills its own vector and takes the mutex once at the end, so generation
            // overlaps instead of being serialised by the lock.
            std::vector<std::string> mine;
            for (int i = 0; i < 1000; ++i)
                mine.push_back(tessaline::platform::UUID().uuidString());
            std::lock_guard lock(mutex);
            seen.insert(mine.begin(), mine.end());
        });
    }
    for (auto& thread : threads)
        thread.join();
    // 4 threads times 1000 values; a set drops repeats, so one duplicate would leave 3999.
    EXPECT_EQ(seen.size(), 4000u);
}

} // namespace
