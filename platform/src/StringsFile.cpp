/*
 * Reads strings text into a table of keys and values in one forward pass. Parser keeps a single
 * cursor, pos_, which its read and skip methods move past what they accept; parse() drives them
 * and calls skipSpace() after each token, so that its next test sees a token or the end. When
 * skipSpace() or readString() fails, it leaves the reason in error_, and fail() joins that with a
 * line number worked out from the cursor. A Parser serves one parse, since nothing sets the cursor
 * back to the start.
 */
#include "StringsFile.hpp"

#include "TextBytes.hpp"

#include <optional>

namespace tessaline::platform::detail {

namespace {

// A slash is a word character, so a bare word runs on through comment marks: a//b is one word of
// four characters. Only a comment that stands where a token could start is skipped.
bool isBareWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::expected<std::unordered_map<std::string, std::string>, StringsSyntaxError> parse() {
        // The mark's three bytes are neither white space nor word characters, so the first read
        // would fail on them.
        if (text_.starts_with("\xEF\xBB\xBF"))
            pos_ = 3;
        std::unordered_map<std::string, std::string> table;
        if (!skipSpace())
            return fail();
        bool braced = peek('{');
        if (braced) {
            ++pos_;
            if (!skipSpace())
                return fail();
        }
        // Without an opening brace a "}" does not end the loop; it reaches readString(), which
        // refuses it.
        while (!atEnd() && !(braced && peek('}'))) {
            auto key = readString();
            if (!key || !skipSpace())
                return fail();
            std::string value;
            if (peek('=')) {
                ++pos_;
                if (!skipSpace())
                    return fail();
                auto read = readString();
                if (!read || !skipSpace())
                    return fail();
                value = std::move(*read);
            } else {
                // Copied, not moved, because the insert below still needs the key.
                value = *key;
            }
            // The last entry needs its ";" as well, even right before "}" or the end of the text.
            if (!peek(';'))
                return fail("expected \";\"");
            ++pos_;
            table.insert_or_assign(std::move(*key), std::move(value));
            if (!skipSpace())
                return fail();
        }
        if (braced) {
            if (!peek('}'))
                return fail("expected \"}\"");
            ++pos_;
            if (!skipSpace())
                return fail();
            if (!atEnd())
                return fail("unexpected text after \"}\"");
        }
        return table;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    bool peek(char c) const { return !atEnd() && text_[pos_] == c; }

    std::unexpected<StringsSyntaxError> fail(std::string reason = {}) {
        if (reason.empty())
            reason = error_.empty() ? "unexpected text" : error_;
        std::size_t line = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i)
            line += text_[i] == '\n';
        return std::unexpected(StringsSyntaxError{std::move(reason), line});
    }

    // Skips white space and comments; false on an unterminated comment.
    bool skipSpace() {
        while (!atEnd()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                std::size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(pos_, 2) == "/*") {
                std::size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    // The cursor stays on the opening mark, so the error names the line where the
                    // comment began.
                    error_ = "unterminated comment";
                    return false;
                }
                pos_ = end + 2;
            } else {
                return true;
            }
        }
        return true;
    }

    std::optional<std::string> readString() {
        if (peek('"'))
            return readQuoted();
        std::size_t start = pos_;
        while (!atEnd() && isBareWordChar(text_[pos_]))
            ++pos_;
        if (pos_ == start) {
            error_ = atEnd() ? "unexpected end of file" : "expected a string";
            return std::nullopt;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    // Returns the unescaped text with the cursor behind the closing quote. A high surrogate is
    // held back until the next character shows whether its low half follows; if not, U+FFFD is
    // written in its place, since half a pair has no UTF-8 form.
    std::optional<std::string> readQuoted() {
        std::size_t start = pos_++;
        std::string out;
        std::optional<char16_t> highSurrogate;
        while (!atEnd()) {
            char c = text_[pos_++];
            if (c == '"') {
                if (highSurrogate)
                    appendUTF8(out, 0xFFFD);
                return out;
            }
            if (c != '\\') {
                if (highSurrogate)
                    appendUTF8(out, 0xFFFD), highSurrogate.reset();
                // Bytes outside escapes are copied as they stand, so UTF-8 sequences and line
                // breaks pass through.
                out += c;
                continue;
            }
            // A backslash as the very last character leaves the string unterminated.
            if (atEnd())
                break;
            char e = text_[pos_++];
            if (e == 'U' || e == 'u') {
                auto unit = readHex4();
                if (!unit) {
                    error_ = "bad \\U escape";
                    return std::nullopt;
                }
                if (*unit >= 0xD800 && *unit < 0xDC00) {
                    if (highSurrogate)
                        appendUTF8(out, 0xFFFD);
                    highSurrogate = *unit;
                } else if (*unit >= 0xDC00 && *unit < 0xE000) {
                    // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one
                    // scalar of four UTF-8 bytes.
                    if (highSurrogate)
                        appendUTF8(out,
                                   0x10000 + ((*highSurrogate - 0xD800) << 10) + (*unit - 0xDC00));
                    else
                        appendUTF8(out, 0xFFFD);
                    highSurrogate.reset();
                } else {
                    if (highSurrogate)
                        appendUTF8(out, 0xFFFD), highSurrogate.reset();
                    appendUTF8(out, *unit);
                }
                continue;
            }
            if (highSurrogate)
                appendUTF8(out, 0xFFFD), highSurrogate.reset();
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            default:
                out += e;
                break; // \" \' \\ and any other character stand for themselves
            }
        }
        pos_ = start; // reported where it opened
        error_ = "unterminated string";
        return std::nullopt;
    }

    // Reads exactly four hex digits and moves the cursor only on success, so a bad escape is
    // reported on its own line.
    std::optional<char16_t> readHex4() {
        if (text_.size() - pos_ < 4)
            return std::nullopt;
        char16_t value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_ + i];
            int digit = (c >= '0' && c <= '9')   ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : -1;
            if (digit < 0)
                return std::nullopt;
            // Four digits reach at most 0xFFFF, so the cast loses nothing.
            value = static_cast<char16_t>(value * 16 + digit);
        }
        pos_ += 4;
        return value;
    }

    // A view only: the caller's text must outlive the parser. The table holds its own copies.
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

} // namespace

std::expected<std::unordered_map<std::string, std::string>, StringsSyntaxError>
parseStrings(std::string_view text) {
    return Parser(text).parse();
}

} // namespace tessaline::platform::detail
