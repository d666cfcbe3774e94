#include "tessaline/platform/Json.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <span>

namespace tessaline::platform {

void to_json(Json& json, const Date& date) {
    json = date.timeIntervalSinceReferenceDate();
}

} // namespace tessaline::platform

namespace tessaline::platform::json {

namespace {

// 2^63 and 2^64: the first doubles outside the 64-bit integer ranges.
constexpr double twoTo63 = 9223372036854775808.0;
constexpr double twoTo64 = 18446744073709551616.0;
// Whole doubles below this magnitude are exactly representable as integers.
constexpr double twoTo53 = 9007199254740992.0;

bool isWhole(double value) {
    return std::isfinite(value) && std::trunc(value) == value;
}

// The number itself is left out: an error's text may reach a screen or a log, and no part of
// what was read may go with it.
ErrorPtr doesNotFit(std::string_view typeName) {
    return DecodingError::make(DecodingError::Kind::dataCorrupted, {},
                               "Parsed JSON number does not fit in " + std::string(typeName) + ".");
}

// Scans brackets outside strings so that hostile input cannot exhaust the stack of the
// recursive walks that follow parsing (copying, dumping, decoding).
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxNestingDepth)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

// Reads the plain JSON servers mostly send (objects, arrays, strings of well-formed UTF-8 without
// Unicode escapes, integers of up to 18 digits, literals) much faster than the library. It gives
// up on anything else, valid or not, and on nesting too deep, and the library then reads the
// whole text, so the outcome never differs. It can also only check a text, building nothing.
class PlainReader {
public:
    explicit PlainReader(std::string_view text) : next_(text.begin()), end_(text.end()) {}

    std::optional<Json> document() {
        Json value;
        if (!whole(&value))
            return std::nullopt;
        return value;
    }

    /// Whether `document()` would read the text, building nothing. The first members of an object
    /// at the top are noted in `noted` on the way, with their keys quoted.
    bool check(std::span<MemberReader::Member> noted = {}) {
        noted_ = noted;
        return whole(nullptr);
    }
    std::size_t notedCount() const { return notedCount_; }

private:
    // Where `out` is null, the value is checked and not built.
    bool whole(Json* out) {
        if (!read(out))
            return false;
        skipSpace();
        return next_ == end_;
    }

    bool read(Json* out) {
        skipSpace();
        if (next_ == end_)
            return false;
        switch (*next_) {
        case '{':
        case '[': {
            if (++depth_ > maxNestingDepth)
                return false;
            const bool whole = *next_ == '{' ? readObject(out) : readArray(out);
            --depth_;
            return whole;
        }
        case '"': {
            if (!out)
                return readString(nullptr);
            std::string text;
            if (!readString(&text))
                return false;
            *out = std::move(text);
            return true;
        }
        case 't':
            return readLiteral("true", out, true);
        case 'f':
            return readLiteral("false", out, false);
        case 'n':
            return readLiteral("null", out, nullptr);
        default:
            return readInteger(out);
        }
    }

    bool readObject(Json* out) {
        if (out) {
            *out = Json::object();
            // Most objects have a few members: spares the first regrowths.
            out->get_ref<Json::object_t&>().reserve(4);
        }
        return readElements('}', [&] {
            std::string key;
            if (!skipSpace() || *next_ != '"')
                return false;
            const auto keyStart = next_;
            if (!readString(out ? &key : nullptr))
                return false;
            const std::string_view quotedKey(keyStart, next_);
            if (!skipSpace() || *next_ != ':')
                return false;
            ++next_;
            skipSpace();
            const auto valueStart = next_;
            // As the library does: a repeated key keeps its first place and its last value.
            if (!read(out ? &(*out)[key] : nullptr))
                return false;
            if (depth_ == 1 && notedCount_ < noted_.size())
                noted_[notedCount_++] = {quotedKey, std::string_view(valueStart, next_)};
            return true;
        });
    }

    bool readArray(Json* out) {
        if (out)
            *out = Json::array();
        return readElements(']', [&] { return read(out ? &out->emplace_back() : nullptr); });
    }

    // From the opening bracket to `close`: elements read by `readElement`, apart by commas.
    template <typename ReadElement> bool readElements(char close, ReadElement readElement) {
        ++next_;
        if (skipSpace() && *next_ == close)
            return ++next_, true;
        for (;;) {
            if (!readElement() || !skipSpace())
                return false;
            if (*next_ == close)
                return ++next_, true;
            if (*next_ != ',')
                return false;
            ++next_;
        }
    }

    bool readString(std::string* out) {
        auto run = ++next_; // bytes taken as they stand, up to the next escape or the end
        while (next_ != end_) {
            const auto byte = static_cast<unsigned char>(*next_);
            if (byte == '"') {
                if (out)
                    out->append(run, next_);
                ++next_;
                return true;
            }
            if (byte == '\\') {
                if (out)
                    out->append(run, next_);
                if (++next_ == end_ || !unescape(*next_, out))
                    return false;
                run = ++next_;
            } else if (byte < 0x20) {
                return false;
            } else if (byte < 0x80) {
                ++next_;
            } else if (const auto length = utf8Length(next_, end_)) {
                next_ += length;
            } else {
                return false;
            }
        }
        return false;
    }

    // The character a short escape stands for; Unicode escapes are left to the library.
    static bool unescape(char escaped, std::string* out) {
        static constexpr std::string_view names = "\"\\/bfnrt";
        static constexpr std::string_view characters = "\"\\/\b\f\n\r\t";
        const auto found = names.find(escaped);
        if (found == std::string_view::npos)
            return false;
        if (out)
            *out += characters[found];
        return true;
    }

    // The length of the well-formed UTF-8 sequence that starts at `at`, or 0 (Unicode's table of
    // well-formed byte sequences: no overlong forms, no surrogates, nothing past U+10FFFF).
    static std::size_t utf8Length(std::string_view::iterator at, std::string_view::iterator end) {
        const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(at[index]); };
        const auto lead = byte(0);
        std::size_t length = 0;
        unsigned char low = 0x80; // the range of the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        } else {
            return 0;
        }
        if (static_cast<std::size_t>(end - at) < length || byte(1) < low || byte(1) > high)
            return 0;
        for (std::size_t index = 2; index < length; ++index) {
            if (byte(index) < 0x80 || byte(index) > 0xBF)
                return 0;
        }
        return length;
    }

    template <typename Value> bool readLiteral(std::string_view word, Json* out, Value value) {
        if (static_cast<std::size_t>(end_ - next_) < word.size() ||
            std::string_view(next_, next_ + word.size()) != word)
            return false;
        next_ += word.size();
        if (out)
            *out = value;
        return true;
    }

    bool readInteger(Json* out) {
        const bool negative = *next_ == '-';
        if (negative)
            ++next_;
        const auto first = next_;
        std::uint64_t magnitude = 0;
        while (next_ != end_ && *next_ >= '0' && *next_ <= '9')
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(*next_++ - '0');
        const auto digits = next_ - first;
        if (digits == 0 || digits > 18 || (*first == '0' && digits > 1))
            return false;
        if (next_ != end_ && (*next_ == '.' || *next_ == 'e' || *next_ == 'E'))
            return false;
        // The library's types: a minus sign makes a signed number, "-0" included.
        if (!out)
            return true;
        if (negative)
            *out = -static_cast<std::int64_t>(magnitude);
        else
            *out = magnitude;
        return true;
    }

    // Whether anything is left after the white space.
    bool skipSpace() {
        while (next_ != end_ &&
               (*next_ == ' ' || *next_ == '\n' || *next_ == '\r' || *next_ == '\t'))
            ++next_;
        return next_ != end_;
    }

    std::string_view::iterator next_;
    std::string_view::iterator end_;
    int depth_ = 0;
    std::span<MemberReader::Member> noted_;
    std::size_t notedCount_ = 0;
};

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

ErrorPtr invalidJSON(std::string_view why) {
    return DecodingError::make(DecodingError::Kind::dataCorrupted, {},
                               "The given data was not valid JSON: " + std::string(why) + ".");
}

// Where and why the library stopped, in words of our own: its messages quote the text around
// that place, which may hold a token.
ErrorPtr invalidJSON(std::string_view text, const std::exception& error) {
    const auto* parseError = dynamic_cast<const Json::parse_error*>(&error);
    if (!parseError)
        return invalidJSON(dynamic_cast<const Json::out_of_range*>(&error)
                               ? "a number is out of range"
                               : "the reader gave up");
    if (std::all_of(text.begin(), text.end(), isSpace))
        return invalidJSON("it is empty");
    // The library counts the byte it failed at from 1; past the end, the text stopped early.
    if (parseError->byte > text.size())
        return invalidJSON("it is cut off after byte " + std::to_string(text.size()));
    return invalidJSON("byte " + std::to_string(parseError->byte) + " is out of place");
}

// The library's reading of a text the quick reader gave up on.
std::expected<Json, ErrorPtr> parseWithLibrary(std::string_view text) {
    if (nestsTooDeep(text))
        return std::unexpected(invalidJSON("too many nested arrays or dictionaries"));
    try {
        return Json::parse(text);
    } catch (const std::exception& error) {
        return std::unexpected(invalidJSON(text, error));
    }
}

// Whether the library reads a text the quick reader gave up on, with the error `parse` gives,
// building nothing where it can.
std::expected<void, ErrorPtr> checkWithLibrary(std::string_view text) {
    bool accepted = false;
    try {
        accepted = !nestsTooDeep(text) && Json::accept(text);
    } catch (const std::exception&) {
    }
    if (accepted)
        return {};
    // Only the library's parse words its failure.
    if (auto value = parseWithLibrary(text); !value)
        return std::unexpected(value.error());
    return {};
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Walks of a text already checked, so only strings and brackets need reading.

std::size_t skipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at]))
        ++at;
    return at;
}

// From a string's opening quote to past its closing one.
std::size_t skipString(std::string_view text, std::size_t at) {
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return text.size();
}

// From a value's first byte to past its last.
std::size_t skipValue(std::string_view text, std::size_t at) {
    int depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            at = skipString(text, at);
        } else if (c == '{' || c == '[') {
            ++depth;
            ++at;
        } else if (c == '}' || c == ']') {
            if (depth == 0)
                break; // after a number or a literal
            --depth;
            ++at;
        } else if (depth == 0 && (c == ',' || isSpace(c))) {
            break;
        } else {
            ++at;
        }
        if (depth == 0 && (c == '"' || c == '}' || c == ']'))
            break;
    }
    return at;
}

// The writers below serve a text and a request body's bytes alike.
template <typename Out, typename Integer> void appendDecimal(Out& out, Integer value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.insert(out.end(), buffer, result.ptr);
}

// Printable ASCII but the quote and the backslash stands as it is; anything else is escaped (and
// invalid UTF-8 replaced) by the library.
template <typename Out> void appendQuoted(Out& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
    if (!plain) {
        const std::string escaped =
            Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
        out.insert(out.end(), escaped.begin(), escaped.end());
        return;
    }
    out.push_back('"');
    out.insert(out.end(), text.begin(), text.end());
    out.push_back('"');
}

void appendScalar(std::string& out, const Json& value) {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void appendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    std::to_chars_result result{};
    if (isWhole(value) && std::fabs(value) < twoTo53)
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void write(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            appendString(out, it.key());
            out += ':';
            write(out, it.value());
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out += ',';
            first = false;
            write(out, element);
        }
        out += ']';
        break;
    }
    case Json::value_t::number_float:
        appendDouble(out, value.get<double>());
        break;
    case Json::value_t::number_integer:
        appendInteger(out, value.get<std::int64_t>());
        break;
    case Json::value_t::number_unsigned:
        appendInteger(out, value.get<std::uint64_t>());
        break;
    case Json::value_t::string:
        appendString(out, value.get_ref<const std::string&>());
        break;
    default:
        appendScalar(out, value);
        break;
    }
}

} // namespace

std::string toString(const CodingPath& path) {
    std::string text;
    for (const auto& key : path) {
        if (key.index) {
            text += '[' + std::to_string(*key.index) + ']';
        } else {
            if (!text.empty())
                text += '.';
            text += key.name;
        }
    }
    return text;
}

std::string_view toString(DecodingError::Kind kind) {
    switch (kind) {
    case DecodingError::Kind::typeMismatch:
        return "typeMismatch";
    case DecodingError::Kind::valueNotFound:
        return "valueNotFound";
    case DecodingError::Kind::keyNotFound:
        return "keyNotFound";
    case DecodingError::Kind::dataCorrupted:
        return "dataCorrupted";
    }
    return "dataCorrupted";
}

DecodingError::DecodingError(Kind kind, CodingPath codingPath, std::string debugDescription,
                             std::string context)
    : kind_(kind), codingPath_(std::move(codingPath)),
      debugDescription_(std::move(debugDescription)), context_(std::move(context)) {}

ErrorPtr DecodingError::make(Kind kind, CodingPath codingPath, std::string debugDescription) {
    return std::make_shared<DecodingError>(kind, std::move(codingPath),
                                           std::move(debugDescription));
}

ErrorPtr DecodingError::inContext(const ErrorPtr& error, std::string context) {
    const auto* decoding = dynamic_cast<const DecodingError*>(error.get());
    if (!decoding)
        return error;
    return std::make_shared<DecodingError>(decoding->kind_, decoding->codingPath_,
                                           decoding->debugDescription_, std::move(context));
}

std::string DecodingError::description() const {
    std::string text = context_.empty() ? std::string() : context_ + ": ";
    text += toString(kind_);
    if (!codingPath_.empty())
        text += " at " + toString(codingPath_);
    return text + ": " + debugDescription_;
}

std::string DecodingError::localizedDescription() const {
    if (kind_ == Kind::keyNotFound || kind_ == Kind::valueNotFound)
        return "The data couldn\u2019t be read because it is missing.";
    return "The data couldn\u2019t be read because it isn\u2019t in the correct format.";
}

EncodingError::EncodingError(Kind kind, CodingPath codingPath, std::string debugDescription)
    : kind_(kind), codingPath_(std::move(codingPath)),
      debugDescription_(std::move(debugDescription)) {}

ErrorPtr EncodingError::make(Kind kind, CodingPath codingPath, std::string debugDescription) {
    return std::make_shared<EncodingError>(kind, std::move(codingPath),
                                           std::move(debugDescription));
}

std::string EncodingError::description() const {
    std::string text = "invalidValue";
    if (!codingPath_.empty())
        text += " at " + toString(codingPath_);
    return text + ": " + debugDescription_;
}

std::string EncodingError::localizedDescription() const {
    return "The data couldn\u2019t be written because it isn\u2019t in the correct format.";
}

ErrorPtr prefixed(const ErrorPtr& error, const CodingPath& prefix) {
    auto join = [&](const CodingPath& path) {
        CodingPath result = prefix;
        result.insert(result.end(), path.begin(), path.end());
        return result;
    };
    if (auto decoding = std::dynamic_pointer_cast<const DecodingError>(error))
        return std::make_shared<DecodingError>(decoding->kind(), join(decoding->codingPath()),
                                               decoding->debugDescription(), decoding->context());
    if (auto encoding = std::dynamic_pointer_cast<const EncodingError>(error))
        return EncodingError::make(encoding->kind(), join(encoding->codingPath()),
                                   encoding->debugDescription());
    return error;
}

std::expected<Json, ErrorPtr> parse(std::string_view text) {
    if (auto plain = PlainReader(text).document())
        return std::move(*plain);
    return parseWithLibrary(text);
}

std::expected<MemberReader, ErrorPtr> MemberReader::open(std::string_view text) {
    MemberReader reader(text);
    PlainReader plain(text);
    if (plain.check(reader.noted_)) {
        reader.notedCount_ = plain.notedCount();
        // A full list may have left members out: the walk goes on after the last one noted.
        reader.walkOn_ = reader.notedCount_ == reader.noted_.size();
        if (reader.walkOn_) {
            const std::string_view last = reader.noted_.back().value;
            reader.at_ = static_cast<std::size_t>(last.data() + last.size() - text.data());
        }
    } else if (auto checked = checkWithLibrary(text); !checked) {
        return std::unexpected(checked.error());
    }
    return reader;
}

MemberReader::MemberReader(std::string_view text) : text_(text) {
    // The library takes a byte order mark before the value.
    at_ = skipSpace(text_, text_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
    isObject_ = at_ < text_.size() && text_[at_] == '{';
    if (isObject_)
        ++at_;
}

std::optional<MemberReader::Member> MemberReader::next() {
    if (served_ < notedCount_)
        return withKeyDecoded(noted_[served_++]);
    if (!isObject_ || !walkOn_)
        return std::nullopt;
    at_ = skipSpace(text_, at_);
    if (at_ < text_.size() && text_[at_] == ',')
        at_ = skipSpace(text_, at_ + 1);
    if (at_ >= text_.size() || text_[at_] != '"')
        return std::nullopt;
    const std::size_t keyAt = at_;
    at_ = skipString(text_, at_);
    const std::string_view quotedKey = text_.substr(keyAt, at_ - keyAt);
    const std::size_t valueAt = skipSpace(text_, skipSpace(text_, at_) + 1); // past the colon
    at_ = skipValue(text_, valueAt);
    return withKeyDecoded({quotedKey, text_.substr(valueAt, at_ - valueAt)});
}

MemberReader::Member MemberReader::withKeyDecoded(Member member) {
    const std::string_view quoted = member.key;
    member.key = quoted.substr(1, quoted.size() - 2);
    if (std::find(member.key.begin(), member.key.end(), '\\') != member.key.end()) {
        key_ = stringValue(quoted).value_or(std::string());
        member.key = key_;
    }
    return member;
}

std::optional<std::string> MemberReader::stringValue(std::string_view value) {
    if (value.size() < 2 || value.front() != '"')
        return std::nullopt;
    const std::string_view inner = value.substr(1, value.size() - 2);
    if (inner.find('\\') == std::string_view::npos)
        return std::string(inner);
    auto parsed = parse(value);
    if (!parsed || !parsed->is_string())
        return std::nullopt;
    return std::move(parsed->get_ref<std::string&>());
}

namespace {
// None where a member is no text or the text no object: those the tree reads.
std::optional<std::map<std::string, std::string>> textMapFromMembers(std::string_view text) {
    auto members = MemberReader::open(text);
    if (!members || !members->isObject())
        return std::nullopt;
    std::map<std::string, std::string> map;
    while (auto member = members->next()) {
        // A member that is no text may still be replaced by a later one of the same key: the
        // tree decides.
        auto value = MemberReader::stringValue(member->value);
        if (!value)
            return std::nullopt;
        map.insert_or_assign(std::string(member->key), std::move(*value));
    }
    return map;
}
} // namespace

namespace detail {
std::expected<std::map<std::string, std::string>, ErrorPtr> decodeTextMap(std::string_view text) {
    if (auto map = textMapFromMembers(text))
        return std::move(*map);
    auto value = parse(text);
    if (!value)
        return std::unexpected(value.error());
    return decode<std::map<std::string, std::string>>(*value);
}
} // namespace detail

std::expected<Json, ErrorPtr> parse(std::span<const std::uint8_t> bytes) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void appendString(std::string& out, std::string_view text) {
    appendQuoted(out, text);
}

void appendString(std::vector<std::uint8_t>& out, std::string_view text) {
    appendQuoted(out, text);
}

void appendInteger(std::string& out, std::int64_t value) {
    appendDecimal(out, value);
}

void appendInteger(std::string& out, std::uint64_t value) {
    appendDecimal(out, value);
}

void appendInteger(std::vector<std::uint8_t>& out, std::int64_t value) {
    appendDecimal(out, value);
}

void appendInteger(std::vector<std::uint8_t>& out, std::uint64_t value) {
    appendDecimal(out, value);
}

std::string dump(const Json& value) {
    std::string out;
    write(out, value);
    return out;
}

namespace detail {

std::string_view describeType(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "a dictionary";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "an unsupported value";
    }
}

ErrorPtr typeMismatch(std::string_view expected, const Json& found, CodingPath path) {
    if (found.is_null())
        return DecodingError::make(DecodingError::Kind::valueNotFound, std::move(path),
                                   "Expected " + std::string(expected) +
                                       " value but found null instead.");
    return DecodingError::make(DecodingError::Kind::typeMismatch, std::move(path),
                               "Expected to decode " + std::string(expected) + " but found " +
                                   std::string(describeType(found)) + " instead.");
}

ErrorPtr notAnObject(const Json& found) {
    return typeMismatch("Dictionary<String, Any>", found);
}

ErrorPtr keyNotFound(std::string_view key) {
    return DecodingError::make(DecodingError::Kind::keyNotFound, {CodingKey::key(key)},
                               "No value associated with key \"" + std::string(key) + "\".");
}

std::expected<bool, ErrorPtr> decodeBool(const Json& value) {
    if (!value.is_boolean())
        return std::unexpected(typeMismatch("Bool", value));
    return value.get<bool>();
}

std::expected<std::string, ErrorPtr> decodeString(const Json& value) {
    if (!value.is_string())
        return std::unexpected(typeMismatch("String", value));
    return value.get<std::string>();
}

std::expected<double, ErrorPtr> decodeDouble(const Json& value) {
    if (!value.is_number())
        return std::unexpected(typeMismatch("Double", value));
    return value.get<double>();
}

std::expected<float, ErrorPtr> decodeFloat(const Json& value) {
    if (!value.is_number())
        return std::unexpected(typeMismatch("Float", value));
    double number = value.get<double>();
    if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::unexpected(doesNotFit("Float"));
    return static_cast<float>(number);
}

std::expected<std::int64_t, ErrorPtr> decodeSigned(const Json& value, std::int64_t min,
                                                   std::int64_t max, std::string_view typeName) {
    std::int64_t number = 0;
    switch (value.type()) {
    case Json::value_t::number_integer:
        number = value.get<std::int64_t>();
        break;
    case Json::value_t::number_unsigned: {
        auto unsignedNumber = value.get<std::uint64_t>();
        if (unsignedNumber > static_cast<std::uint64_t>(max))
            return std::unexpected(doesNotFit(typeName));
        number = static_cast<std::int64_t>(unsignedNumber);
        break;
    }
    case Json::value_t::number_float: {
        // A float holding a whole number reads as an integer (3.0 is 3); 2.5 does not.
        double d = value.get<double>();
        if (!isWhole(d) || d < -twoTo63 || d >= twoTo63)
            return std::unexpected(doesNotFit(typeName));
        number = static_cast<std::int64_t>(d);
        break;
    }
    default:
        return std::unexpected(typeMismatch(typeName, value));
    }
    if (number < min || number > max)
        return std::unexpected(doesNotFit(typeName));
    return number;
}

std::expected<std::uint64_t, ErrorPtr> decodeUnsigned(const Json& value, std::uint64_t max,
                                                      std::string_view typeName) {
    std::uint64_t number = 0;
    switch (value.type()) {
    case Json::value_t::number_integer: {
        auto signedNumber = value.get<std::int64_t>();
        if (signedNumber < 0)
            return std::unexpected(doesNotFit(typeName));
        number = static_cast<std::uint64_t>(signedNumber);
        break;
    }
    case Json::value_t::number_unsigned:
        number = value.get<std::uint64_t>();
        break;
    case Json::value_t::number_float: {
        double d = value.get<double>();
        if (!isWhole(d) || d < 0 || d >= twoTo64)
            return std::unexpected(doesNotFit(typeName));
        number = static_cast<std::uint64_t>(d);
        break;
    }
    default:
        return std::unexpected(typeMismatch(typeName, value));
    }
    if (number > max)
        return std::unexpected(doesNotFit(typeName));
    return number;
}

} // namespace detail

} // namespace tessaline::platform::json
