/*
 * Lays out text as one rectangle per UTF-16 unit and finds the area that a range of units covers.
 * The constructor decodes the text, gives the units an advance and a height from their font size,
 * breaks them into lines by the container's width and stores the rectangles in glyphs_.
 * boundingRect reads that list by unit position, so the list must keep one entry per unit,
 * newlines included.
 */
#include "tessaline/platform/ui/TextLayout.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessaline::platform::ui {

namespace {

struct Unit {
    double advance = 0;
    double height = 0;
    bool space = false;
    bool newline = false;
};

// The UTF-16 units of UTF-8 text: a scalar outside the basic plane gives two, an invalid byte one.
std::vector<char32_t> scalarsByUnit(std::string_view text) {
    std::vector<char32_t> units;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 1;
        // A sequence cut off by the end of the text, or a byte that cannot lead one, becomes one
        // replacement unit, and decoding resumes at the next byte.
        if (i + length > text.size() || (length == 1 && lead >= 0x80)) {
            units.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte, 0x1F for length 2. The bytes C3 A9
        // give 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t scalar = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            scalar = (scalar << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
        units.push_back(scalar);
        if (scalar > 0xFFFF)
            units.push_back(scalar);
        i += length;
    }
    return units;
}

} // namespace

TextLayout::TextLayout(const AttributedString& text, Size container, Font font) {
    // glyphs_ stays empty here, so boundingRect returns a default rectangle whatever the range.
    if (container.width <= 0)
        return;
    std::vector<Unit> units;
    const auto scalars = scalarsByUnit(text.string());
    units.reserve(scalars.size());
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        const double size = text.attributesAt(i).font.value_or(font).size();
        units.push_back({.advance = scalars[i] == U'\n' ? 0 : size * advanceShare,
                         .height = size,
                         .space = scalars[i] == U' ' || scalars[i] == U'\t',
                         .newline = scalars[i] == U'\n'});
    }

    // The first unit of each line.
    std::vector<std::size_t> starts{0};
    double x = 0;
    std::size_t afterSpace = 0; // the unit after the line's last space, or the line's start
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& unit = units[i];
        if (unit.newline) {
            starts.push_back(i + 1);
            afterSpace = i + 1;
            x = 0;
            continue;
        }
        // Spaces may hang past the edge, as trailing white space does.
        if (!unit.space && i > starts.back() && x + unit.advance > container.width) {
            // The break falls after the line's last space, or before this unit if there is none.
            // With advances of 10 and a width of 50, "ab cdef" overflows at e: the new line starts
            // at c, and x restarts at 20 for c and d.
            const std::size_t start = afterSpace > starts.back() ? afterSpace : i;
            starts.push_back(start);
            afterSpace = start;
            x = 0;
            for (std::size_t k = start; k < i; ++k)
                x += units[k].advance;
        }
        x += unit.advance;
        if (unit.space)
            afterSpace = i + 1;
    }

    glyphs_.reserve(units.size());
    double y = 0;
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const std::size_t begin = starts[line];
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] : units.size();
        // The default font's size serves only a line without units, such as the one after a final
        // newline.
        double height = font.size();
        if (begin < end)
            height =
                std::ranges::max_element(units.begin() + std::ptrdiff_t(begin),
                                         units.begin() + std::ptrdiff_t(end), {}, &Unit::height)
                    ->height;
        double lineX = 0;
        for (std::size_t i = begin; i < end; ++i) {
            glyphs_.push_back(Rect(lineX, y, units[i].advance, height));
            lineX += units[i].advance;
        }
        y += height;
    }
}

Rect TextLayout::boundingRect(TextRange range) const {
    // The range is cut at the end of the text; one that spans lines gives a single rectangle
    // around them.
    const std::size_t end = std::min(range.location + range.length, glyphs_.size());
    if (range.location >= end)
        return {};
    double minX = glyphs_[range.location].minX(), minY = glyphs_[range.location].minY();
    double maxX = glyphs_[range.location].maxX(), maxY = glyphs_[range.location].maxY();
    for (std::size_t i = range.location + 1; i < end; ++i) {
        minX = std::min(minX, glyphs_[i].minX());
        minY = std::min(minY, glyphs_[i].minY());
        maxX = std::max(maxX, glyphs_[i].maxX());
        maxY = std::max(maxY, glyphs_[i].maxY());
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace tessaline::platform::ui
