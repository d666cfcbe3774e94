/*
 * Answers membership questions about Unicode scalars using an ICU set held through a shared
 * pointer to const. Both factories fill a set while they alone hold it, freeze it, and only then
 * hand it over. Text is read as UTF-8, and malformed sequences are passed over both when building
 * a set and when searching.
 */
#include "tessaline/platform/UnicodeCharacterSet.hpp"

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tessaline::platform {

struct UnicodeCharacterSet::Impl {
    icu::UnicodeSet set;
};

namespace {

// Calls `body` with each scalar of UTF-8 text; an invalid sequence gives a negative value.
template <typename Body> void forEachScalar(std::string_view text, Body&& body) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 scalar;
        // U8_NEXT moves i past the sequence it reads, which is why the loop header has no
        // increment.
        U8_NEXT(bytes, i, length, scalar);
        body(scalar);
    }
}

} // namespace

UnicodeCharacterSet::UnicodeCharacterSet() : impl_(std::make_shared<const Impl>()) {}

const UnicodeCharacterSet& UnicodeCharacterSet::decimalDigits() {
    static const UnicodeCharacterSet digits = [] {
        auto impl = std::make_shared<Impl>();
        UErrorCode status = U_ZERO_ERROR;
        // The Nd category covers the decimal digits of every script, such as U+0663, not just 0 to
        // 9.
        impl->set.applyIntPropertyValue(UCHAR_GENERAL_CATEGORY_MASK, U_GC_ND_MASK, status);
        // Frozen, the set answers from any thread.
        impl->set.freeze();
        UnicodeCharacterSet result;
        result.impl_ = std::move(impl);
        return result;
    }();
    return digits;
}

UnicodeCharacterSet UnicodeCharacterSet::characters(std::string_view text) {
    auto impl = std::make_shared<Impl>();
    forEachScalar(text, [&](UChar32 scalar) {
        if (scalar >= 0)
            impl->set.add(scalar);
    });
    impl->set.freeze();
    UnicodeCharacterSet result;
    result.impl_ = std::move(impl);
    return result;
}

bool UnicodeCharacterSet::contains(char32_t scalar) const {
    // The range check comes first because a large char32_t would turn negative in the signed
    // UChar32.
    return scalar <= 0x10FFFF && impl_->set.contains(static_cast<UChar32>(scalar));
}

bool UnicodeCharacterSet::containsAnyScalarOf(std::string_view text) const {
    bool found = false;
    forEachScalar(text, [&](UChar32 scalar) {
        found = found || (scalar >= 0 && impl_->set.contains(scalar));
    });
    return found;
}

} // namespace tessaline::platform
