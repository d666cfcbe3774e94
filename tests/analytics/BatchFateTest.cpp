/*
 * Tabulates what becomes of a batch of events after an upload attempt, given the HTTP status, if
 * there was one, and whether the answer was accepted. In these cases the accepted flag matters
 * only for 2xx, where it separates delivered from drop. Elsewhere the status decides: of the 4xx
 * rows, 401, 403, 404, 408 and 429 keep the batch and the others drop it, while 1xx, 3xx and 5xx
 * keep it.
 */
#include "analytics/BatchFate.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tessaline {
namespace {

// Gives failures a readable word. The switch has no default, so a compiler can warn when a new
// fate is left out.
std::string describe(BatchFate fate) {
    switch (fate) {
    case BatchFate::delivered:
        return "delivered";
    case BatchFate::keep:
        return "keep";
    case BatchFate::drop:
        return "drop";
    }
    return "?";
}

TEST(BatchFateTest, TheCollectorsAnswerDecidesTheBatch) {
    struct Case {
        const char* answer;
        // Empty means that no answer came at all, while 0 stands for an answer without an HTTP
        // status. Both keep the batch, even though the 0 row is marked accepted.
        std::optional<int> status;
        bool accepted;
        BatchFate fate;
    };
    const Case cases[] = {
        {"200", 200, true, BatchFate::delivered},
        {"204", 204, true, BatchFate::delivered},
        {"299", 299, true, BatchFate::delivered},
        {"error envelope at 200", 200, false, BatchFate::drop},
        {"error envelope at 204", 204, false, BatchFate::drop},
        {"no answer: transport error or timeout", std::nullopt, false, BatchFate::keep},
        {"an answer that is not HTTP", 0, true, BatchFate::keep},
        {"101", 101, true, BatchFate::keep},
        {"301", 301, true, BatchFate::keep},
        {"304", 304, true, BatchFate::keep},
        {"400", 400, true, BatchFate::drop},
        {"error envelope at 400", 400, false, BatchFate::drop},
        {"401", 401, true, BatchFate::keep},
        {"402", 402, true, BatchFate::drop},
        {"403", 403, true, BatchFate::keep},
        {"404", 404, true, BatchFate::keep},
        {"error envelope at 404", 404, false, BatchFate::keep},
        {"405", 405, true, BatchFate::drop},
        {"408", 408, true, BatchFate::keep},
        {"413", 413, true, BatchFate::drop},
        {"error envelope at 422", 422, false, BatchFate::drop},
        {"429", 429, true, BatchFate::keep},
        {"499", 499, true, BatchFate::drop},
        {"500", 500, true, BatchFate::keep},
        {"error envelope at 500", 500, false, BatchFate::keep},
        {"503", 503, true, BatchFate::keep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(batchFate(c.status, c.accepted)), describe(c.fate)) << c.answer;
}

} // namespace
} // namespace tessaline
