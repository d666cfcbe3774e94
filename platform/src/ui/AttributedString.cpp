/*
 * Keeps a text together with a list of attribute runs, which may overlap and are merged only when
 * read. Run ranges count UTF-16 units while text_ is indexed in bytes, so displayText() has to
 * advance both positions side by side.
 */
#include "tessaline/platform/ui/AttributedString.hpp"

#include <algorithm>

namespace tessaline::platform::ui {

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)) {
    addAttributes(std::move(attributes), {0, length()});
}

AttributedString AttributedString::attachment(TextAttachment attachment) {
    return AttributedString(std::string(attachmentCharacter),
                            TextAttributes{.attachment = std::move(attachment)});
}

void AttributedString::append(const AttributedString& other) {
    // Taken before the text grows. Appended to "abc", a run at location 0 moves to location 3.
    const std::size_t offset = length();
    text_ += other.text_;
    for (auto run : other.runs_) {
        run.range.location += offset;
        runs_.push_back(std::move(run));
    }
}

std::string AttributedString::displayText() const {
    std::string shown;
    std::size_t unit = 0; // the UTF-16 offset of `from`
    for (std::size_t from = 0; from < text_.size();) {
        // When no marker is left, find() returns npos, which min() turns into the end of the text.
        const std::size_t at = std::min(text_.find(attachmentCharacter, from), text_.size());
        const std::string before = text_.substr(from, at - from);
        shown += before;
        unit += utf16Length(before);
        if (at == text_.size())
            break;
        // For "hi", a marker and "x", unit is 2 here, the marker's own location, and 3 afterwards.
        // A marker without an attachment is shown as it is, and an attachment without an image
        // gives "[image=]".
        if (auto attachment = attributesAt(unit).attachment)
            shown += "[image=" + (attachment->image ? attachment->image->name() : "") + "]";
        else
            shown += attachmentCharacter;
        from = at + attachmentCharacter.size();
        ++unit;
    }
    return shown;
}

std::size_t AttributedString::length() const {
    return utf16Length(text_);
}

// The range is neither clipped nor merged. Being last in the list, the new run wins where it
// overlaps earlier ones.
void AttributedString::addAttributes(TextAttributes attributes, TextRange range) {
    runs_.push_back({range, std::move(attributes)});
}

TextAttributes AttributedString::attributesAt(std::size_t location) const {
    TextAttributes merged;
    for (const auto& run : runs_) {
        // The end is exclusive: location 2 with length 3 covers 2, 3 and 4, and an empty run
        // covers nothing.
        if (location < run.range.location || location >= run.range.location + run.range.length)
            continue;
        const auto& a = run.attributes;
        // Only attributes that are set overwrite, so a later run with just a link keeps the font
        // of an earlier one.
        if (a.font)
            merged.font = a.font;
        if (a.foregroundColor)
            merged.foregroundColor = a.foregroundColor;
        if (a.underlineStyle)
            merged.underlineStyle = a.underlineStyle;
        if (a.link)
            merged.link = a.link;
        if (a.attachment)
            merged.attachment = a.attachment;
    }
    return merged;
}

} // namespace tessaline::platform::ui
