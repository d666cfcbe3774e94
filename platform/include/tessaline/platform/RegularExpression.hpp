#pragma once

#include <tessaline/platform/Export.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::platform {

/// A regular expression in ICU syntax, compiled once and searched many times. An immutable
/// value: copies share the compiled pattern, and searches are safe from any thread.
class TESSALINE_PLATFORM_EXPORT RegularExpression {
public:
    /// The pattern compiled with no options; none when it does not compile.
    static std::optional<RegularExpression> compile(std::string_view pattern);

    const std::string& pattern() const;

    /// Whether the expression matches somewhere in the UTF-8 text (a first match exists). An
    /// unanchored pattern may match any part; "^" and "$" anchor at the text's ends.
    bool matchesAnywhere(std::string_view text) const;

private:
    struct Impl;
    explicit RegularExpression(std::shared_ptr<const Impl> impl);

    std::shared_ptr<const Impl> impl_;
};

} // namespace tessaline::platform
