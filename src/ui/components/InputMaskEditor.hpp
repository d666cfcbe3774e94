#pragma once

#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/UnicodeCharacterSet.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tessaline {

/// The patterns the kit's inputs are laid out in ("#" takes one digit).
namespace Mask {
inline constexpr const char* phone = "(##) #####-####";
inline constexpr const char* cpf = "###.###.###-##";
inline constexpr const char* cardNumber = "#### #### #### ####";
inline constexpr const char* cardExpiry = "##/##";
inline constexpr const char* securityCode = "####";
} // namespace Mask

/// Lays typed text out in a fixed pattern: characters of the mask in `maskSet` are placeholders
/// that take one accepted character of the text each; the mask's other characters are literals,
/// written only once an accepted character follows them. Lengths count user-perceived
/// characters, and a character is accepted when any of its scalars is in `charSet`. A plain
/// value, safe from any thread.
class InputMaskEditor {
public:
    InputMaskEditor(std::string mask, platform::UnicodeCharacterSet charSet,
                    platform::UnicodeCharacterSet maskSet);

    const std::string& mask() const { return mask_; }
    const platform::UnicodeCharacterSet& charSet() const { return charSet_; }
    const platform::UnicodeCharacterSet& maskSet() const { return maskSet_; }

    /// The text laid out in the mask; none for no text, or when the text (without its spaces)
    /// has more characters than the mask. With both a range (UTF-16, clamped to the text) and a
    /// replacement the edit is applied first, except that an empty replacement is a deletion:
    /// it takes the last character and the literals before it off the end, wherever the range
    /// lies, and is not laid out again. Without either the whole text is laid out again.
    std::optional<std::string> apply(const std::optional<std::string>& text,
                                     std::optional<platform::UTF16Range> range,
                                     const std::optional<std::string>& replacementString) const;

private:
    std::string mask_;
    platform::UnicodeCharacterSet charSet_;
    platform::UnicodeCharacterSet maskSet_;
    // The mask split once into its characters, each marked as placeholder or literal.
    struct MaskCharacter {
        std::string text;
        bool placeholder;
    };
    std::vector<MaskCharacter> pattern_;
};

} // namespace tessaline
