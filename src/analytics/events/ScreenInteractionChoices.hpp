#pragma once

#include <optional>
#include <string_view>

namespace tessaline {

// The buttons and modes that screen events carry, each sent as its raw text.

enum class OnboardingButton { signup, signin };
enum class WelcomeBackButton { continueAs, otherAccount };
/// `editNumber` is never logged by a screen; the resend-code dialog's is.
enum class CodeValidationButton { editNumber, didntGetCode, validate };
enum class ResendCodePopupButton { editNumber, resendCode };
enum class NewPasswordMode { New, reset };
enum class SafeDeviceButton { allow, notNow };
enum class PasswordButton { submit, forgot };
enum class MyCardsButton { cardName, addAnotherCard };
enum class CheckoutSummaryButton {
    itsNotMe,
    useAnotherCard,
    installmentPurchase,
    addCard,
    purchase
};

std::string_view toString(OnboardingButton value);
std::string_view toString(WelcomeBackButton value);
std::string_view toString(CodeValidationButton value);
std::string_view toString(ResendCodePopupButton value);
std::string_view toString(NewPasswordMode value);
std::string_view toString(SafeDeviceButton value);
std::string_view toString(PasswordButton value);
std::string_view toString(MyCardsButton value);
std::string_view toString(CheckoutSummaryButton value);

/// Exact match of a raw text; none for any other text.
std::optional<OnboardingButton> onboardingButtonFromString(std::string_view text);
std::optional<WelcomeBackButton> welcomeBackButtonFromString(std::string_view text);
std::optional<CodeValidationButton> codeValidationButtonFromString(std::string_view text);
std::optional<ResendCodePopupButton> resendCodePopupButtonFromString(std::string_view text);
std::optional<NewPasswordMode> newPasswordModeFromString(std::string_view text);
std::optional<SafeDeviceButton> safeDeviceButtonFromString(std::string_view text);
std::optional<PasswordButton> passwordButtonFromString(std::string_view text);
std::optional<MyCardsButton> myCardsButtonFromString(std::string_view text);
std::optional<CheckoutSummaryButton> checkoutSummaryButtonFromString(std::string_view text);

} // namespace tessaline
