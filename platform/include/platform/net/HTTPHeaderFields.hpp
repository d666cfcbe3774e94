#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

/// Orders header names without regard to ASCII case, so "content-type" and "Content-Type" are
/// one field.
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

/// HTTP header fields by name; a lookup ignores the case of the name.
using HTTPHeaderFields = std::map<std::string, std::string, CaseInsensitiveLess>;

/// The value of the named field, whatever the case of its name; none when absent.
std::optional<std::string> headerValue(const HTTPHeaderFields& fields, std::string_view name);

/// Sets the named field, replacing a field whose name differs only in case (the new spelling of
/// the name is kept); a none value removes the field.
void setHeaderValue(HTTPHeaderFields& fields, std::optional<std::string> value,
                    std::string_view name);

/// Whether the text can travel as a header field's value: it holds no control character other
/// than a horizontal tab. A session refuses a request with any other value, since CR, LF or NUL
/// would end the field early and let the text smuggle in fields of its own.
bool isValidHeaderValue(std::string_view value);

} // namespace platform::net
