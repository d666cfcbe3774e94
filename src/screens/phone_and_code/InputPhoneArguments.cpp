/*
 * Converts the phone screen's mode to its case name and reads it back from a step context,
 * matching against the same spelling toString writes.
 */
#include "screens/phone_and_code/InputPhoneArguments.hpp"

namespace tessaline {

std::string_view toString(InputPhoneMode mode) {
    switch (mode) {
    case InputPhoneMode::signUp:
        return "signUp";
    case InputPhoneMode::signIn:
        return "signIn";
    }
    // Only a value outside the enumerators gets here.
    return "signIn";
}

InputPhoneArguments InputPhoneArguments::fromStepContext(const StepContext& context,
                                                         const std::string& key) {
    const auto found = context.find(key);
    const bool signUp = found != context.end() && found->second == toString(InputPhoneMode::signUp);
    return {signUp ? InputPhoneMode::signUp : InputPhoneMode::signIn};
}

} // namespace tessaline
