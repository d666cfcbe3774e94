#include "analytics/BatchFate.hpp"

namespace tessaline {

namespace {

// Client errors that can pass on a later try: credentials or a route that may come back, a
// request timeout, rate limiting.
bool mayPassLater(int status) {
    switch (status) {
    case 401:
    case 403:
    case 404:
    case 408:
    case 429:
        return true;
    default:
        return false;
    }
}

} // namespace

BatchFate batchFate(std::optional<int> status, bool accepted) {
    if (!status)
        return BatchFate::keep;
    if (*status >= 400 && *status < 500 && !mayPassLater(*status))
        return BatchFate::drop;
    // A 2xx with an error envelope is the collector's answer about this batch, not a passing
    // fault: kept, it would block every later event.
    if (*status >= 200 && *status < 300)
        return accepted ? BatchFate::delivered : BatchFate::drop;
    return BatchFate::keep;
}

} // namespace tessaline
