/*
 * Turns a font into short text: the name of its weight, then its size. The {:g} format drops
 * trailing zeros, so a semibold font of size 17.0 reads "semibold 17".
 */
#include "tessaline/platform/ui/Font.hpp"

#include <fmt/format.h>

namespace tessaline::platform::ui {

std::string toString(Font::Weight weight) {
    switch (weight) {
    case Font::Weight::ultraLight:
        return "ultraLight";
    case Font::Weight::thin:
        return "thin";
    case Font::Weight::light:
        return "light";
    case Font::Weight::regular:
        return "regular";
    case Font::Weight::medium:
        return "medium";
    case Font::Weight::semibold:
        return "semibold";
    case Font::Weight::bold:
        return "bold";
    case Font::Weight::heavy:
        return "heavy";
    case Font::Weight::black:
        return "black";
    }
    // Reached only by a value that matches no enumerator, such as one made by a cast.
    return "regular";
}

std::string Font::description() const {
    return fmt::format("{} {:g}", toString(weight_), size_);
}

} // namespace tessaline::platform::ui
