/*
 * Maps the screen choices to the texts sent in events and back. Each enumeration has one constant
 * table, and two templates search it in either direction, so both conversions always agree on the
 * same rows. The public functions only pick the table. To add a choice, add the enumerator, its
 * row and the table's new count together.
 */
#include "analytics/events/ScreenInteractionChoices.hpp"

#include <array>
#include <utility>

namespace tessaline {

namespace {

// The views point at literals, so texts returned from a table stay valid for the whole run. N must
// equal the number of rows: more rows than N do not compile, but fewer leave a value-initialized
// row with an empty text, which a search for empty text would then match.
template <class E, std::size_t N> using Table = std::array<std::pair<E, std::string_view>, N>;

constexpr Table<OnboardingButton, 2> onboardingButtons{{
    {OnboardingButton::signup, "SIGNUP"},
    {OnboardingButton::signin, "SIGNIN"},
}};
// The text is not always the enumerator's name: continueAs is sent as "CONTINUE".
constexpr Table<WelcomeBackButton, 2> welcomeBackButtons{{
    {WelcomeBackButton::continueAs, "CONTINUE"},
    {WelcomeBackButton::otherAccount, "OTHER ACCOUNT"},
}};
// The validate button is reported as "CODE SUBMITTED", and the apostrophe is left out of "DIDNT".
constexpr Table<CodeValidationButton, 3> codeValidationButtons{{
    {CodeValidationButton::editNumber, "EDIT NUMBER"},
    {CodeValidationButton::didntGetCode, "DIDNT GET THE CODE"},
    {CodeValidationButton::validate, "CODE SUBMITTED"},
}};
// "EDIT NUMBER" also appears in the table above. Texts need to be unique only within one table, as
// each search stays inside its own.
constexpr Table<ResendCodePopupButton, 2> resendCodePopupButtons{{
    {ResendCodePopupButton::editNumber, "EDIT NUMBER"},
    {ResendCodePopupButton::resendCode, "RESEND CODE"},
}};
// New is capitalized because the lower-case word is a C++ keyword.
constexpr Table<NewPasswordMode, 2> newPasswordModes{{
    {NewPasswordMode::New, "NEW PASSWORD"},
    {NewPasswordMode::reset, "RESET PASSWORD"},
}};
constexpr Table<SafeDeviceButton, 2> safeDeviceButtons{{
    {SafeDeviceButton::allow, "ALLOW"},
    {SafeDeviceButton::notNow, "NOT NOW"},
}};
constexpr Table<PasswordButton, 2> passwordButtons{{
    {PasswordButton::submit, "SUBMIT"},
    {PasswordButton::forgot, "FORGOT PASSWORD"},
}};
constexpr Table<MyCardsButton, 2> myCardsButtons{{
    {MyCardsButton::cardName, "CARD NAME"},
    {MyCardsButton::addAnotherCard, "ADD ANOTHER CARD"},
}};
// purchase shares the text "CONTINUE" with the welcome-back table, so the text alone does not tell
// which screen it came from; the event name does.
constexpr Table<CheckoutSummaryButton, 5> checkoutSummaryButtons{{
    {CheckoutSummaryButton::itsNotMe, "ITS NOT ME"},
    {CheckoutSummaryButton::useAnotherCard, "USE ANOTHER CARD"},
    {CheckoutSummaryButton::installmentPurchase, "INSTALLMENT PURCHASE"},
    {CheckoutSummaryButton::addCard, "ADD CARD"},
    {CheckoutSummaryButton::purchase, "CONTINUE"},
}};

// A linear search, ample for tables of two to five rows.
template <class E, std::size_t N> std::string_view rawText(const Table<E, N>& table, E value) {
    for (const auto& [candidate, text] : table) {
        if (candidate == value)
            return text;
    }
    // Reached only by a value without a row, such as a new enumerator missing from its table; the
    // result is an empty view, not an error.
    return {};
}

template <class E, std::size_t N>
std::optional<E> fromRawText(const Table<E, N>& table, std::string_view text) {
    // The first matching row wins, so a text repeated within a table would make the later value
    // unreachable from its text.
    for (const auto& [value, candidate] : table) {
        if (candidate == text)
            return value;
    }
    return std::nullopt;
}

} // namespace

// The overloads are told apart by the enumeration's type, which lets event code call toString on
// any choice.
std::string_view toString(OnboardingButton value) {
    return rawText(onboardingButtons, value);
}
std::string_view toString(WelcomeBackButton value) {
    return rawText(welcomeBackButtons, value);
}
std::string_view toString(CodeValidationButton value) {
    return rawText(codeValidationButtons, value);
}
std::string_view toString(ResendCodePopupButton value) {
    return rawText(resendCodePopupButtons, value);
}
std::string_view toString(NewPasswordMode value) {
    return rawText(newPasswordModes, value);
}
std::string_view toString(SafeDeviceButton value) {
    return rawText(safeDeviceButtons, value);
}
std::string_view toString(PasswordButton value) {
    return rawText(passwordButtons, value);
}
std::string_view toString(MyCardsButton value) {
    return rawText(myCardsButtons, value);
}
std::string_view toString(CheckoutSummaryButton value) {
    return rawText(checkoutSummaryButtons, value);
}

// These need separate names because C++ cannot overload on the return type alone.
std::optional<OnboardingButton> onboardingButtonFromString(std::string_view text) {
    return fromRawText(onboardingButtons, text);
}
std::optional<WelcomeBackButton> welcomeBackButtonFromString(std::string_view text) {
    return fromRawText(welcomeBackButtons, text);
}
std::optional<CodeValidationButton> codeValidationButtonFromString(std::string_view text) {
    return fromRawText(codeValidationButtons, text);
}
std::optional<ResendCodePopupButton> resendCodePopupButtonFromString(std::string_view text) {
    return fromRawText(resendCodePopupButtons, text);
}
std::optional<NewPasswordMode> newPasswordModeFromString(std::string_view text) {
    return fromRawText(newPasswordModes, text);
}
std::optional<SafeDeviceButton> safeDeviceButtonFromString(std::string_view text) {
    return fromRawText(safeDeviceButtons, text);
}
std::optional<PasswordButton> passwordButtonFromString(std::string_view text) {
    return fromRawText(passwordButtons, text);
}
std::optional<MyCardsButton> myCardsButtonFromString(std::string_view text) {
    return fromRawText(myCardsButtons, text);
}
std::optional<CheckoutSummaryButton> checkoutSummaryButtonFromString(std::string_view text) {
    return fromRawText(checkoutSummaryButtons, text);
}

} // namespace tessaline
