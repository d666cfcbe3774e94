#pragma once

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/Label.hpp>

#include <memory>
#include <variant>

namespace tessaline {

class LabelStyle;

/// A platform label drawn in one of the kit's text styles. It adds no state of its own.
class Label : public platform::ui::Label {
public:
    /// Styles for every layout.
    enum class Style {
        subtitle,
        subtitle2,
        button,
        buttonMessage,
        loadingMessage,
        inputFill,
        inputPlaceholder,
        cell,
        label,
        labelWhite,
        hint,
        smallHint,
        error,
        headerMessage,
    };
    /// Styles of the full-screen layouts.
    enum class FullScreenStyle { title1, title2, title3, body, bodyWhite };
    /// Styles of the reduced-height layouts.
    enum class ReducedStyle { title, title2, body };

    using platform::ui::Label::Label;
    /// A label with a zero frame in the style's font, then its text colour.
    explicit Label(const LabelStyle& style);

    static std::shared_ptr<Label> create(platform::ui::Rect frame = {}) {
        return std::make_shared<Label>(frame);
    }
    static std::shared_ptr<Label> create(const LabelStyle& style) {
        return std::make_shared<Label>(style);
    }
};

/// Any of the three style families: what a label takes its font and text colour from.
class LabelStyle {
public:
    LabelStyle(Label::Style style) : style_(style) {}
    LabelStyle(Label::FullScreenStyle style) : style_(style) {}
    LabelStyle(Label::ReducedStyle style) : style_(style) {}

    /// The system font at the style's size and weight.
    platform::ui::Font font() const;
    platform::ui::Color textColor() const;

    bool operator==(const LabelStyle&) const = default;

private:
    std::variant<Label::Style, Label::FullScreenStyle, Label::ReducedStyle> style_;
};

} // namespace tessaline
