#pragma once

#include <tessaline/platform/Export.hpp>

#include <memory>
#include <string_view>

namespace tessaline::platform {

/// A set of Unicode scalars, for telling which characters of typed text a rule takes. An
/// immutable value: copies share one frozen set, and every member is safe from any thread.
/// (`CharacterSet` in URL.hpp is the unrelated ASCII set of percent-encoding.)
class TESSALINE_PLATFORM_EXPORT UnicodeCharacterSet {
public:
    /// The empty set.
    UnicodeCharacterSet();

    /// Every Unicode decimal digit (general category Nd): "0" to "9", and also the
    /// Arabic-Indic, Devanagari, full-width and every other script's digits.
    static const UnicodeCharacterSet& decimalDigits();
    /// The scalars of the given UTF-8 text ("#" gives the set of "#" alone); invalid bytes add
    /// nothing.
    static UnicodeCharacterSet characters(std::string_view text);

    bool contains(char32_t scalar) const;
    /// Whether any scalar of the UTF-8 text belongs, as a user-perceived character is taken by
    /// a set: "5" followed by a combining mark belongs to the decimal digits. False for the
    /// empty text; invalid bytes never belong.
    bool containsAnyScalarOf(std::string_view text) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> impl_;
};

} // namespace tessaline::platform
