#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

/// Turns a value into the form in which it travels to the server. A formatter is used as a type,
/// never as an instance: a conforming struct derives from Formatter and has a static
/// `formatForTransportation`, and a form component carries `Formatter::Type`, that function.
struct Formatter {
    using Type = std::optional<std::string> (*)(std::string_view value);

    template <std::derived_from<Formatter> T> static constexpr Type type() {
        return &T::formatForTransportation;
    }
};

} // namespace tessaline
