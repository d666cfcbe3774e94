#include "platform/net/HTTPHeaderFields.hpp"

#include <algorithm>

namespace platform::net {

namespace {
unsigned char lower(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}
} // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

std::optional<std::string> headerValue(const HTTPHeaderFields& fields, std::string_view name) {
    const auto found = fields.find(name);
    if (found == fields.end())
        return std::nullopt;
    return found->second;
}

void setHeaderValue(HTTPHeaderFields& fields, std::optional<std::string> value,
                    std::string_view name) {
    const auto found = fields.find(name);
    if (found != fields.end())
        fields.erase(found);
    if (value)
        fields.emplace(std::string(name), std::move(*value));
}

bool isValidHeaderValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7f;
    });
}

} // namespace platform::net
