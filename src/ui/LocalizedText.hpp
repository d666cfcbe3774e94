#pragma once

#include <tessaline/platform/StringFormat.hpp>

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::detail {

/// The name of the kit's strings table.
inline constexpr std::string_view localizableTable = "Localizable";

/// The text of the key in the kit bundle's "Localizable" table, used as a printf-style format
/// with the arguments; the key itself when the table has no entry for it.
std::string localizedText(std::string_view key, const std::vector<platform::FormatArg>& args = {});

/// Texts computed on their first read and then kept: one slot per key. The first read of a slot
/// looks its key up and formats it once with no arguments (so "%%" reads "%"); later reads
/// answer the same text without looking again. Safe from any thread.
class OnceTexts {
public:
    explicit OnceTexts(std::size_t count) : slots_(count) {}

    const std::string& get(std::size_t slot, std::string_view key);

    /// Empties every slot so the next reads look again. Texts already handed out stay valid.
    void reset();

private:
    std::mutex mutex_;
    std::vector<std::atomic<const std::string*>> slots_;
    std::deque<std::string> kept_; // every text handed out, alive as long as this object
};

} // namespace tessaline::detail
