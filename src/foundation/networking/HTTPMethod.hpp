#pragma once

#include <optional>
#include <string_view>

namespace tessaline {

/// Equal when their raw texts are; std::hash gives the case's position.
enum class HTTPMethod { get, post, Delete, put };

/// "GET", "POST", "DELETE", "PUT".
std::string_view toString(HTTPMethod method);
/// Exact, case-sensitive match of a raw text; none for any other text ("get" included).
std::optional<HTTPMethod> httpMethodFromString(std::string_view text);

} // namespace tessaline
