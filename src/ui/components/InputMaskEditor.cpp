/*
 * Formats text against a mask that the constructor splits once into placeholders and literals.
 * `apply` either shortens the text for a deletion or makes the edit and walks text and mask side
 * by side, changing no state.
 */
#include "ui/components/InputMaskEditor.hpp"

#include <algorithm>
#include <vector>

namespace tessaline {

namespace {

std::string joined(const std::vector<std::string>& characters) {
    std::string text;
    for (const auto& character : characters)
        text += character;
    return text;
}

// Takes the last character off, then every character outside `set` that is left at the end.
std::string remove(const platform::UnicodeCharacterSet& set, std::string_view text) {
    auto characters = platform::characters(text);
    if (characters.empty())
        return {};
    characters.pop_back();
    // With digits accepted, deleting from "(11) 9" takes the 9, then the space and the bracket,
    // and leaves "(11".
    while (!characters.empty() && !set.containsAnyScalarOf(characters.back()))
        characters.pop_back();
    return joined(characters);
}

} // namespace

InputMaskEditor::InputMaskEditor(std::string mask, platform::UnicodeCharacterSet charSet,
                                 platform::UnicodeCharacterSet maskSet)
    : mask_(std::move(mask)), charSet_(std::move(charSet)), maskSet_(std::move(maskSet)) {
    // Reads the members, as the parameters have already been moved from.
    for (auto& character : platform::characters(mask_)) {
        const bool placeholder = maskSet_.containsAnyScalarOf(character);
        pattern_.push_back({std::move(character), placeholder});
    }
}

std::optional<std::string>
InputMaskEditor::apply(const std::optional<std::string>& text,
                       std::optional<platform::UTF16Range> range,
                       const std::optional<std::string>& replacementString) const {
    if (!text)
        return std::nullopt;
    std::string edited = *text;
    if (range && replacementString) {
        if (replacementString->empty())
            return remove(charSet_, edited);
        edited = platform::replacingCharacters(edited, *range, *replacementString);
    }

    auto input = platform::characters(edited);
    // A space left in would use up a placeholder: "12 34" in "####" would give "123" instead of
    // "1234".
    std::erase(input, " ");
    if (pattern_.size() < input.size())
        return std::nullopt;

    std::string result;
    std::size_t i = 0;
    std::size_t j = 0;
    // In "##/##", "123" becomes "12/3": the slash is written when 3 is waiting, and 3 is taken on
    // the next turn. "12" stops without a slash.
    while (i < pattern_.size() && j < input.size()) {
        const bool accepted = charSet_.containsAnyScalarOf(input[j]);
        if (!pattern_[i].placeholder) {
            // A literal waits for the next accepted character, which the placeholder takes.
            if (accepted) {
                result += pattern_[i].text;
                ++i;
            } else {
                ++j;
            }
            continue;
        }
        // A placeholder is used up even by a character it does not take.
        if (accepted)
            result += input[j];
        // So "1a2" in "##/##" gives "1/2", the "a" having cost the second place.
        ++i;
        ++j;
    }
    return result;
}

} // namespace tessaline
