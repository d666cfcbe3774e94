#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessaline::detail {

/// A base-10 integer: an optional sign, then ASCII digits only, the whole text; none when it
/// does not read or does not fit.
std::optional<std::int64_t> parseInteger(const std::string& text);
/// A number in the C locale's syntax whatever the process locale; the whole text.
std::optional<double> parseDouble(const std::string& text);
/// The shortest text that reads back as the same double.
std::string doubleText(double value);

} // namespace tessaline::detail
