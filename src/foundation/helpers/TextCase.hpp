#pragma once

#include <string>
#include <string_view>

namespace tessaline {

// The full Unicode case mappings of the root locale: the buyer's language never changes how a
// server text or an analytics value reads.

/// "Grátis" -> "GRÁTIS".
std::string uppercased(std::string_view text);
/// "Sem Juros" -> "sem juros".
std::string lowercased(std::string_view text);

} // namespace tessaline
