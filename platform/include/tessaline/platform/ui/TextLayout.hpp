#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/AttributedString.hpp>
#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/Geometry.hpp>

#include <vector>

namespace tessaline::platform::ui {

/// An attributed text laid out in a container of a given size, from its top-left corner and
/// without line padding, with fixed metrics: each UTF-16 unit advances by `advanceShare` of its
/// font size (its run's font, else the given one), lines break after a space or, for a word
/// wider than the container, inside the word, and each line is as high as its largest font. A
/// container without width lays out nothing. Headless: it answers where glyphs are, so that a
/// tap can land on a phrase.
class TESSALINE_PLATFORM_EXPORT TextLayout {
public:
    static constexpr double advanceShare = 0.5;

    TextLayout(const AttributedString& text, Size container, Font font);

    /// The smallest rectangle around the glyphs of the UTF-16 range; empty (a zero rectangle,
    /// which contains no point) when the range lays out no glyph.
    Rect boundingRect(TextRange range) const;

private:
    std::vector<Rect> glyphs_; // one per UTF-16 unit that was laid out
};

} // namespace tessaline::platform::ui
