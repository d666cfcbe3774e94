#pragma once

#include <optional>

namespace tessaline {

/// What the collector's answer to an upload means for the batch it carried.
enum class BatchFate {
    delivered, ///< the collector took it: it leaves the file
    keep,      ///< it may go through later: it stays for the next flush
    drop,      ///< the collector will never take it: it leaves the file unsent
};

/// `status` is the answer's HTTP status, none when no answer came (a transport error, a
/// timeout); `accepted` says whether the transport counted the answer a success, i.e. its body
/// is no error envelope. A 2xx answer that is accepted delivers; a 2xx with an error envelope
/// drops. A 4xx other than 401, 403, 404, 408 and 429 drops, whatever its body. Everything else
/// keeps: no answer, 1xx, 3xx, 5xx, those five 4xx, and an error envelope with any other status.
BatchFate batchFate(std::optional<int> status, bool accepted);

} // namespace tessaline
