#include "platform/RegularExpression.hpp"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace platform {

struct RegularExpression::Impl {
    std::string pattern;
    std::unique_ptr<icu::RegexPattern> compiled;
};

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
    // The pattern is shared between threads; each search has a matcher of its own.
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

} // namespace platform
