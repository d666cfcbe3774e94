#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/AttributedString.hpp>
#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <optional>
#include <string>

namespace tessaline::platform::ui {

enum class TextAlignment { natural, left, center, right, justified };

/// A read-only text. Setting the text replaces the attributed text by a plain one, and setting
/// the attributed text sets the text to its string.
class TESSALINE_PLATFORM_EXPORT Label : public View {
public:
    explicit Label(Rect frame = {}) : View(frame) { setUserInteractionEnabled(false); }
    static std::shared_ptr<Label> create(Rect frame = {}) { return std::make_shared<Label>(frame); }

    const std::string& text() const { return attributedText_.string(); }
    void setText(std::string text);
    const AttributedString& attributedText() const { return attributedText_; }
    void setAttributedText(AttributedString text) { attributedText_ = std::move(text); }

    /// The system font of 17 points until set.
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = font; }
    /// Black until set.
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    /// 0 means as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines) { numberOfLines_ = lines; }

    std::optional<std::string> debugText() const override { return attributedText_.displayText(); }

private:
    AttributedString attributedText_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::natural;
    int numberOfLines_ = 1;
};

using LabelPtr = std::shared_ptr<Label>;

} // namespace tessaline::platform::ui
