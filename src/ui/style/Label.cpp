/*
 * Turns a text style into a font and a colour and applies both to a label. LabelStyle holds one of
 * three enums in a variant, and std::visit passes the held value to the overload of font or
 * textColor written for that enum. The overloads are plain lookups, by switch or by table, and the
 * font ones share systemFont to choose the weight. A further style family needs both overloads
 * before it can join the variant, or the visits do not compile.
 */
#include "ui/style/Label.hpp"

#include "ui/style/Palette.hpp"

#include <array>
#include <cstddef>

namespace tessaline {

namespace {

using platform::ui::Color;
using platform::ui::Font;

enum class Kind { regular, bold, semibold };

Font systemFont(double size, Kind kind) {
    switch (kind) {
    case Kind::bold:
        return Font::boldSystemFont(size);
    case Kind::semibold:
        return Font::systemFont(size, Font::Weight::semibold);
    // Regular leaves the switch for the plain system font, which is asked for without a weight.
    case Kind::regular:
        break;
    }
    return Font::systemFont(size);
}

Font font(Label::Style style) {
    switch (style) {
    case Label::Style::subtitle:
    case Label::Style::subtitle2:
        return systemFont(15, Kind::semibold);
    case Label::Style::button:
        return systemFont(15, Kind::bold);
    case Label::Style::buttonMessage:
        return systemFont(11, Kind::regular);
    case Label::Style::loadingMessage:
        return systemFont(15, Kind::regular);
    case Label::Style::inputFill:
        return systemFont(16, Kind::regular);
    case Label::Style::inputPlaceholder:
    case Label::Style::cell:
        return systemFont(13, Kind::regular);
    case Label::Style::label:
    case Label::Style::labelWhite:
        return systemFont(11, Kind::semibold);
    case Label::Style::hint:
        return systemFont(11, Kind::regular);
    case Label::Style::smallHint:
        return systemFont(13, Kind::regular);
    case Label::Style::error:
    case Label::Style::headerMessage:
        return systemFont(11, Kind::regular);
    }
    // Each enumerator returns above, so this serves only a value outside the enum.
    return systemFont(15, Kind::regular);
}

Color textColor(Label::Style style) {
    switch (style) {
    case Label::Style::subtitle:
    case Label::Style::inputFill:
    case Label::Style::label:
        return Palette::greyish();
    case Label::Style::buttonMessage:
    case Label::Style::inputPlaceholder:
        return Palette::fadedGreyishBrown();
    case Label::Style::labelWhite:
    case Label::Style::headerMessage:
        return Color::white();
    // These styles share the body colour returned after the switch. They are listed instead of
    // covered by a default, so that a compiler can warn when a new enumerator is not handled.
    case Label::Style::subtitle2:
    case Label::Style::button:
    case Label::Style::loadingMessage:
    case Label::Style::cell:
    case Label::Style::hint:
    case Label::Style::smallHint:
    case Label::Style::error: // body colour, not the error colour
        break;
    }
    return Palette::greyishBrown();
}

// The full-screen family: size and font kind tables, indexed by the case.
constexpr std::array<double, 5> fullScreenSizes = {28, 22, 22, 15, 15};
// Both tables follow the order of the enumerators: title3 is index 2 and so gets 22 points in
// bold. Reordering the enum or adding a case means changing both tables.
constexpr std::array<Kind, 5> fullScreenKinds = {Kind::bold, Kind::bold, Kind::bold, Kind::regular,
                                                 Kind::regular};

Font font(Label::FullScreenStyle style) {
    // The index is not range-checked; the enumerators run from 0 to 4, which matches the five
    // entries.
    auto index = static_cast<std::size_t>(style);
    return systemFont(fullScreenSizes[index], fullScreenKinds[index]);
}

Color textColor(Label::FullScreenStyle style) {
    switch (style) {
    case Label::FullScreenStyle::title1:
    case Label::FullScreenStyle::title3:
        return Palette::cerise();
    case Label::FullScreenStyle::title2:
        return Palette::greyish();
    case Label::FullScreenStyle::body:
        return Palette::greyishBrown();
    case Label::FullScreenStyle::bodyWhite:
        break;
    }
    return Color::white();
}

Font font(Label::ReducedStyle style) {
    switch (style) {
    case Label::ReducedStyle::title:
        return systemFont(17, Kind::semibold);
    case Label::ReducedStyle::title2:
        return systemFont(15, Kind::semibold);
    case Label::ReducedStyle::body:
        break;
    }
    return systemFont(13, Kind::regular);
}

Color textColor(Label::ReducedStyle style) {
    return style == Label::ReducedStyle::body ? Palette::greyishBrown() : Palette::cerise();
}

} // namespace

Font LabelStyle::font() const {
    // The qualified name is needed: inside this class plain font finds the member function, which
    // takes no argument. The overloads must also be declared above this point to be found.
    return std::visit([](auto style) { return tessaline::font(style); }, style_);
}

Color LabelStyle::textColor() const {
    return std::visit([](auto style) { return tessaline::textColor(style); }, style_);
}

// The style is read here and not stored, so the label does not follow a later change to it.
Label::Label(const LabelStyle& style) : platform::ui::Label(platform::ui::Rect{}) {
    setFont(style.font());
    setTextColor(style.textColor());
}

} // namespace tessaline
