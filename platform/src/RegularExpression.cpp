#include "tessaline/platform/RegularExpression.hpp"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <mutex>
#include <vector>

namespace tessaline::platform {

struct RegularExpression::Impl {
    std::string pattern;
    std::unique_ptr<icu::RegexPattern> compiled;
    // A matcher costs more to make than a short search: searches borrow an idle one, so that
    // threads never share one at a time.
    mutable std::mutex mutex;
    mutable std::vector<std::unique_ptr<icu::RegexMatcher>> idle;
};

namespace {
// Idle matchers kept for later searches; more are made while more threads search at once.
constexpr std::size_t kIdleMatchers = 4;
} // namespace

RegularExpression::RegularExpression(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

std::optional<RegularExpression> RegularExpression::compile(std::string_view pattern) {
    auto impl = std::make_shared<Impl>();
    impl->pattern = pattern;
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    impl->compiled.reset(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, where, status));
    if (U_FAILURE(status) || !impl->compiled)
        return std::nullopt;
    return RegularExpression(std::move(impl));
}

const std::string& RegularExpression::pattern() const {
    return impl_->pattern;
}

bool RegularExpression::matchesAnywhere(std::string_view text) const {
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->idle.empty()) {
            matcher = std::move(impl_->idle.back());
            impl_->idle.pop_back();
        }
    }
    if (matcher)
        matcher->reset(input);
    else
        matcher.reset(impl_->compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    const bool found = matcher->find(status);
    // The matcher points at the input until its next reset, which always comes before a search.
    std::lock_guard lock(impl_->mutex);
    if (impl_->idle.size() < kIdleMatchers)
        impl_->idle.push_back(std::move(matcher));
    return U_SUCCESS(status) && found;
}

} // namespace tessaline::platform
