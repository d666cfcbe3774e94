#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/Geometry.hpp>
#include <tessaline/platform/ui/Image.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::platform::ui {

/// A range of UTF-16 code units, as the platform counts text.
struct TESSALINE_PLATFORM_EXPORT TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

enum class UnderlineStyle { none = 0, single = 1, thick = 2, double_ = 9 };

/// An image that stands in the text as one character; `bounds` places it against the baseline
/// (a negative y lowers it).
struct TESSALINE_PLATFORM_EXPORT TextAttachment {
    ImagePtr image;
    Rect bounds;
    bool operator==(const TextAttachment&) const = default;
};

/// The attributes a run of text may carry; an absent one is not set.
struct TESSALINE_PLATFORM_EXPORT TextAttributes {
    std::optional<Font> font{};
    std::optional<Color> foregroundColor{};
    std::optional<UnderlineStyle> underlineStyle{};
    std::optional<std::string> link{};
    std::optional<TextAttachment> attachment{};
    bool operator==(const TextAttributes&) const = default;
};

/// Text (UTF-8) with attribute runs over UTF-16 ranges.
class TESSALINE_PLATFORM_EXPORT AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text) : text_(std::move(text)) {}
    /// The whole text with the attributes.
    AttributedString(std::string text, TextAttributes attributes);
    /// The attachment's one character (U+FFFC), with no other attribute.
    static AttributedString attachment(TextAttachment attachment);

    /// The character that stands for an attachment in the text.
    static constexpr std::string_view attachmentCharacter = "\xEF\xBF\xBC";

    const std::string& string() const { return text_; }
    /// The length in UTF-16 code units.
    std::size_t length() const;
    const std::vector<Run>& runs() const { return runs_; }

    /// Adds a run; the later run wins where runs overlap.
    void addAttributes(TextAttributes attributes, TextRange range);
    /// Appends the other text with its own runs.
    void append(const AttributedString& other);
    /// The text as a screen dump shows it: each attachment as "[image=<name>]" in its place.
    std::string displayText() const;
    /// The attributes in force at a UTF-16 offset, later runs over earlier ones.
    TextAttributes attributesAt(std::size_t location) const;

    bool operator==(const AttributedString&) const = default;

private:
    std::string text_;
    std::vector<Run> runs_;
};

using platform::utf16Length;

} // namespace tessaline::platform::ui
