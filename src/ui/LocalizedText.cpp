/*
 * Looks up and formats the kit's texts, and caches argument-free ones in slots that are read
 * without a lock once filled.
 */
#include "ui/LocalizedText.hpp"

#include <tessaline/platform/Bundle.hpp>

namespace tessaline::detail {

std::string localizedText(std::string_view key, const std::vector<platform::FormatArg>& args) {
    std::string text =
        platform::Bundle::kit().localizedString(std::string(key), std::string(localizableTable));
    return platform::format(text, args);
}

const std::string& OnceTexts::get(std::size_t slot, std::string_view key) {
    if (const std::string* text = slots_[slot].load(std::memory_order_acquire))
        return *text;
    std::lock_guard lock(mutex_);
    // Another thread may have filled the slot while this one waited; the mutex already orders this
    // read.
    if (const std::string* text = slots_[slot].load(std::memory_order_relaxed))
        return *text;
    // A deque keeps its elements in place as it grows, so stored pointers stay valid.
    const std::string& text = kept_.emplace_back(localizedText(key));
    slots_[slot].store(&text, std::memory_order_release);
    return text;
}

void OnceTexts::reset() {
    std::lock_guard lock(mutex_);
    for (auto& slot : slots_)
        slot.store(nullptr, std::memory_order_release);
}

} // namespace tessaline::detail
