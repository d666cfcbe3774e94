#include "platform/ui/AttributedString.hpp"

#include <algorithm>

namespace platform::ui {

std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t bytes = lead < 0x80         ? 1
                            : lead >> 5 == 0x6  ? 2
                            : lead >> 4 == 0xE  ? 3
                            : lead >> 3 == 0x1E ? 4
                                                : 1;
        if (i + bytes > text.size())
            bytes = 1;
        units += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return units;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)) {
    addAttributes(std::move(attributes), {0, length()});
}

AttributedString AttributedString::attachment(TextAttachment attachment) {
    return AttributedString(std::string(attachmentCharacter),
                            TextAttributes{.attachment = std::move(attachment)});
}

void AttributedString::append(const AttributedString& other) {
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
        const std::size_t at = std::min(text_.find(attachmentCharacter, from), text_.size());
        const std::string before = text_.substr(from, at - from);
        shown += before;
        unit += utf16Length(before);
        if (at == text_.size())
            break;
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

void AttributedString::addAttributes(TextAttributes attributes, TextRange range) {
    runs_.push_back({range, std::move(attributes)});
}

TextAttributes AttributedString::attributesAt(std::size_t location) const {
    TextAttributes merged;
    for (const auto& run : runs_) {
        if (location < run.range.location || location >= run.range.location + run.range.length)
            continue;
        const auto& a = run.attributes;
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

} // namespace platform::ui
