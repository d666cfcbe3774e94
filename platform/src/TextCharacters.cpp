#include "tessaline/platform/TextCharacters.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace tessaline::platform {

namespace {

// The bytes of the UTF-8 sequence that starts at `i`, judged by its lead byte alone; an invalid
// or cut-off lead byte stands alone.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t bytes = lead < 0x80         ? 1
                              : lead >> 5 == 0x6  ? 2
                              : lead >> 4 == 0xE  ? 3
                              : lead >> 3 == 0x1E ? 4
                                                  : 1;
    return i + bytes > text.size() ? 1 : bytes;
}

std::size_t unitsOf(std::size_t sequenceBytes) {
    return sequenceBytes == 4 ? 2 : 1;
}

// Calls `body(begin, end)` with the byte bounds of each user-perceived character.
template <typename Body> void forEachCharacter(std::string_view text, Body&& body) {
    if (text.empty())
        return;
    // Making a break iterator loads its rules: one per thread, made on first use.
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText utext = UTEXT_INITIALIZER;
    utext_openUTF8(&utext, text.data(), static_cast<std::int64_t>(text.size()), &status);
    if (iterator && U_SUCCESS(status))
        iterator->setText(&utext, status);
    if (!iterator || U_FAILURE(status)) {
        // Without ICU's rules every scalar stands alone.
        for (std::size_t i = 0; i < text.size(); i += sequenceLength(text, i))
            body(i, i + sequenceLength(text, i));
    } else {
        // UTF-8 text's native indexes are its byte offsets.
        std::int32_t begin = iterator->first();
        for (std::int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
             begin = end, end = iterator->next())
            body(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
    }
    utext_close(&utext);
}

} // namespace

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t bytes = sequenceLength(text, i);
        units += unitsOf(bytes);
        i += bytes;
    }
    return units;
}

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> result;
    // Typed texts are short: one allocation covers them, however many bytes a character takes.
    result.reserve(std::min<std::size_t>(text.size(), 32));
    forEachCharacter(text, [&](std::size_t begin, std::size_t end) {
        result.emplace_back(text.substr(begin, end - begin));
    });
    return result;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    forEachCharacter(text, [&](std::size_t, std::size_t) { ++count; });
    return count;
}

std::string replacingCharacters(std::string_view text, UTF16Range range,
                                std::string_view replacement) {
    const std::size_t total = utf16Length(text);
    const std::size_t first = std::min(range.location, total);
    const std::size_t last = first + std::min(range.length, total - first);

    // Walks to the scalar that holds each unit bound, so a bound inside a surrogate pair lands
    // on the pair's start.
    std::size_t byte = 0;
    std::size_t unit = 0;
    const auto advanceTo = [&](std::size_t bound) {
        while (byte < text.size()) {
            const std::size_t bytes = sequenceLength(text, byte);
            if (unit + unitsOf(bytes) > bound)
                break;
            unit += unitsOf(bytes);
            byte += bytes;
        }
        return byte;
    };
    const std::size_t begin = advanceTo(first);
    const std::size_t end = advanceTo(last);

    std::string result;
    result.reserve(text.size() - (end - begin) + replacement.size());
    result.append(text.substr(0, begin)).append(replacement).append(text.substr(end));
    return result;
}

} // namespace tessaline::platform
