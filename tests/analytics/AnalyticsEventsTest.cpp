/*
 * Checks the name and parameters that each analytics event sends, using tables of cases. An entry
 * holds a factory for the event, the expected name and the expected parameters written as text.
 * Both tables feed one parameterized test, which builds the event, compares its name and described
 * parameters, and repeats this on a clone. A last test checks the fixed texts of the button, mode
 * and status choices in both directions.
 */
#include "analytics/events/KitEvents.hpp"
#include "analytics/events/ScreenInteractionEvents.hpp"

#include "AnalyticsTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using testing::describe;
using Expected = std::map<std::string, std::string>;

// Expected values are written the way describe() prints them, with the type before the value, so a
// number sent as a string would not match. The context below holds "mkt-01a" in lower case, which
// makes the conversion to upper case visible.
const char* const MI = R"(String "MKT-01A")";
// How nextStep() appears in an event: module, name and query are joined into one link, and the
// whole of it is put in upper case, including the parameter "signIn".
const char* const NEXT = R"(String "ZEMBRIOPAGUE://VALIDATION/CODE?MODE=SIGNIN")";
// Flags are sent as the strings TRUE and FALSE, not as JSON booleans.
const char* const TRUE_ = R"(String "TRUE")";
const char* const FALSE_ = R"(String "FALSE")";

// The 1990 here is the request's amount. It comes back as "Amount" when the SDK is opened and as
// "Value" in the payment events.
PaymentContext context() {
    return PaymentContext{std::make_shared<PaymentRequest>(1990), "mkt-01a"};
}

Step nextStep() {
    return Step(Module::validation, "code", {{"mode", "signIn"}});
}

// The identifier 7 and the number 3 differ on purpose of the check: "Int 3" in the tables can come
// only from the number.
Installment installment() {
    return Installment{.identifier = 7, .text = "3x de R$ 6,63", .number = 3, .selected = true};
}

// The revenue becomes "Price Paid". The cases pass 1800, unlike the context's 1990, so that mixing
// up the two amounts would show.
PaymentInfo paymentInfo(std::optional<std::int64_t> revenue) {
    return PaymentInfo{.paymentList = {}, .installment = installment(), .revenue = revenue};
}

// One row of the tables. The event is kept as a factory, so it is built when its test runs and not
// while the tables are put together for registration.
struct EventCase {
    std::string label;
    std::function<std::shared_ptr<const AnalyticsEvent>()> make;
    std::string name;
    // The complete set of parameters. One without a value still has its key here, with the text
    // "Absent", because the event itself keeps the key; leaving it out of the row would make the
    // comparison fail.
    Expected parameters;

    // Shows the label in GoogleTest's messages, since the factory has no readable form.
    friend void PrintTo(const EventCase& c, std::ostream* out) { *out << c.label; }
};

// Returns a factory that holds its own copies of the arguments, so it can be called after the
// temporaries in the table are gone, and more than once. Argument types are deduced from the call,
// which is why the tables spell out typed empty optionals; a bare pair of braces could not be
// deduced.
template <class E, class... Args>
std::function<std::shared_ptr<const AnalyticsEvent>()> make(Args... args) {
    return [=] { return std::make_shared<const E>(args...); };
}

// Cases for the events of buttons on the single screens. Names are compared character by
// character, so the two spaces in the checkout summary name are part of what is expected. Some
// values come from the event and not from its arguments: the card case passes no button, yet
// "Button Clicked" must be "SUBMIT".
std::vector<EventCase> screenEvents() {
    // Where an argument is optional, the rows cover it with and without a value. A missing success
    // flag gives "Absent", which is distinct from FALSE, and before the summary has loaded the
    // installment is "Absent" while the two device and card flags are still sent.
    return {
        {"terms",
         make<TermsButtonClickedAnalyticsEvent>(std::optional(nextStep()), context()),
         "Terms Button Clicked",
         {{"Origin", NEXT}, {"Marketplace Id", MI}}},
        {"privacy",
         make<PrivacyPolicyButtonClickedAnalyticsEvent>(std::optional<Step>(), context()),
         "Privacy Policy Button Clicked",
         {{"Origin", "Absent"}, {"Marketplace Id", MI}}},
        {"learn more",
         make<LearnMoreButtonClickedAnalyticsEvent>(std::optional(nextStep()), context()),
         "Learn More Button Clicked",
         {{"Origin", NEXT}, {"Marketplace Id", MI}}},
        {"close",
         make<CloseButtonClickedAnalyticsEvent>(std::optional(nextStep()), context()),
         "Close Button Clicked",
         {{"Origin", NEXT}, {"Marketplace Id", MI}}},
        {"onboarding",
         make<OnboardingScreenButtonClickedAnalyticsEvent>(OnboardingButton::signin, context()),
         "Onboarding Screen - Button Clicked",
         {{"Button Clicked", R"(String "SIGNIN")"}, {"Marketplace Id", MI}}},
        {"welcome back",
         make<WelcomeBackButtonClickedAnalyticsEvent>(context(), std::optional(nextStep()), true,
                                                      WelcomeBackButton::otherAccount),
         "Welcome Back - Button Clicked",
         {{"Marketplace Id", MI},
          {"Success", TRUE_},
          {"Next Screen", NEXT},
          {"Button Clicked", R"(String "OTHER ACCOUNT")"}}},
        {"phone number",
         make<PhoneNumberScreenButtonClickedAnalyticsEvent>(
             context(), std::string("+55"), std::string(""), false, std::optional<Step>()),
         "Phone Number Screen - Button Clicked",
         {{"Marketplace Id", MI},
          {"Phone Number", R"(String "")"},
          {"Country Code", R"(String "+55")"},
          {"Success", FALSE_},
          {"Next Screen", "Absent"}}},
        {"code validation",
         make<CodeValidationScreenButtonClickedAnalyticsEvent>(
             context(), CodeValidationButton::didntGetCode, std::optional<bool>(),
             std::optional<Step>()),
         "Code Validation Screen - Button Clicked",
         {{"Button Clicked", R"(String "DIDNT GET THE CODE")"},
          {"Marketplace Id", MI},
          {"Success", "Absent"},
          {"Next Screen", "Absent"}}},
        {"resend code",
         make<ResendCodePopUpButtonClickedAnalyticsEvent>(context(),
                                                          ResendCodePopupButton::editNumber),
         "Resend Code PopUp - Button Clicked",
         {{"Button Clicked", R"(String "EDIT NUMBER")"}, {"Marketplace Id", MI}}},
        {"new password",
         make<NewPasswordScreenButtonClickedAnalyticsEvent>(
             context(), NewPasswordMode::New, std::optional(true), std::optional(nextStep())),
         "New Password Screen - Button Clicked",
         {{"Marketplace Id", MI},
          {"Screen Mode", R"(String "NEW PASSWORD")"},
          {"Success", TRUE_},
          {"Next Screen", NEXT}}},
        {"safe device",
         make<SafeDeviceScreenButtonClickedAnalyticsEvent>(context(), SafeDeviceButton::notNow,
                                                           true, std::optional(nextStep())),
         "Safe Device Screen - Button Clicked",
         {{"Marketplace Id", MI},
          {"Button Clicked", R"(String "NOT NOW")"},
          {"Success", TRUE_},
          {"Next Screen", NEXT}}},
        {"profile",
         make<ProfileScreenButtonClickedAnalyticsEvent>(context(), false, std::optional<Step>()),
         "Profile Screen - Button Clicked",
         {{"Marketplace Id", MI}, {"Success", FALSE_}, {"Next Screen", "Absent"}}},
        {"card",
         make<CardScreenButtonClickedAnalyticsEvent>(context(), false, std::optional<Step>()),
         "Card Screen - Button Clicked",
         {{"Marketplace Id", MI},
          {"Success", FALSE_},
          {"Next Screen", "Absent"},
          {"Button Clicked", R"(String "SUBMIT")"}}},
        {"password",
         make<PasswordScreenButtonClickedAnalyticsEvent>(context(), PasswordButton::forgot),
         "Password Screen - Button Clicked",
         {{"Marketplace Id", MI}, {"Button Clicked", R"(String "FORGOT PASSWORD")"}}},
        {"my cards",
         make<MyCardsScreenButtonClickedAnalyticsEvent>(context(), MyCardsButton::addAnotherCard),
         "My Cards Screen - Button Clicked",
         {{"Marketplace Id", MI}, {"Button Clicked", R"(String "ADD ANOTHER CARD")"}}},
        {"checkout summary",
         make<CheckoutSummaryScreenButtonClickedAnalyticsEvent>(
             context(), CheckoutSummaryButton::purchase, std::optional(installment()), true, false),
         "Checkout Summary Screen  - Button Clicked",
         {{"Marketplace Id", MI},
          {"Button Clicked", R"(String "CONTINUE")"},
          {"Installment", "Int 3"},
          {"Available Card", TRUE_},
          {"Trusted Device", FALSE_}}},
        {"checkout summary before loading",
         make<CheckoutSummaryScreenButtonClickedAnalyticsEvent>(
             context(), CheckoutSummaryButton::itsNotMe, std::optional<Installment>(), false,
             false),
         "Checkout Summary Screen  - Button Clicked",
         {{"Marketplace Id", MI},
          {"Button Clicked", R"(String "ITS NOT ME")"},
          {"Installment", "Absent"},
          {"Available Card", FALSE_},
          {"Trusted Device", FALSE_}}},
    };
}

// Cases for the events of the kit as a whole: start, widgets and payment. The same step goes out
// under a different key depending on the event: "First Screen", "Button Clicked" or "Next". The
// widget cell event carries that step alone, without a marketplace id.
std::vector<EventCase> kitEvents() {
    // The payment type is a list with one entry. It is expected in the payment requested and
    // canceled rows alike, even where the payment info is missing or its payment list is empty, so
    // it does not depend on that info.
    const std::string creditCard = R"(Array [String "CREDIT_CARD"])";
    // "Price Paid" and "Value" are separate amounts: with a revenue of 1800 the rows expect 1800
    // and 1990. Without a revenue the price is "Absent" and does not fall back to 1990. Without
    // any payment info the installment is "Absent" too, while the value remains because it comes
    // from the context.
    return {
        {"sdk initialized",
         make<SDKInitializedAnalyticsEvent>(std::string("mkt-01a")),
         "Sdk Initialized",
         {{"Marketplace Id", MI}}},
        {"sdk opened",
         make<SDKOpenedAnalyticsEvent>(context()),
         "Sdk Opened",
         {{"Marketplace Id", MI}, {"Amount", "Int 1990"}}},
        {"init completed",
         make<InitCompletedAnalyticsEvent>(context(), true, false, std::optional(nextStep())),
         "Init Completed",
         {{"Marketplace Id", MI},
          {"First Open", TRUE_},
          {"Safe Device", FALSE_},
          {"First Screen", NEXT}}},
        {"offer text",
         make<OfferTextRequestedAnalyticsEvent>(std::string("mkt-01a"), false),
         "Offer Text Requested",
         {{"Marketplace Id", MI}, {"Has Interacted", FALSE_}}},
        {"widget initialized",
         make<WidgetInitializedAnalyticsEvent>(std::string("mkt-01a"), std::optional(true),
                                               std::optional<std::string>("oneclick_banner")),
         "Widget Initialized",
         {{"Marketplace Id", MI},
          {"Success", TRUE_},
          {"Widget Type", R"(String "ONECLICK_BANNER")"}}},
        {"widget initialized without type",
         make<WidgetInitializedAnalyticsEvent>(std::string("mkt-01a"), std::optional(false),
                                               std::optional<std::string>()),
         "Widget Initialized",
         {{"Marketplace Id", MI}, {"Success", FALSE_}, {"Widget Type", "Absent"}}},
        {"widget cell",
         make<WidgetCellClickedAnalyticsEvent>(std::optional(nextStep())),
         "Widget - Cell Clicked",
         {{"Button Clicked", NEXT}}},
        {"payment requested",
         make<PaymentRequestedAnalyticsEvent>(context(), std::optional(paymentInfo(1800))),
         "Payment Requested",
         {{"Marketplace Id", MI},
          {"Price Paid", "Int 1800"},
          {"Value", "Int 1990"},
          {"Installment", "Int 3"},
          {"Payment Type", creditCard}}},
        {"payment requested without revenue",
         make<PaymentRequestedAnalyticsEvent>(context(), std::optional(paymentInfo(std::nullopt))),
         "Payment Requested",
         {{"Marketplace Id", MI},
          {"Price Paid", "Absent"},
          {"Value", "Int 1990"},
          {"Installment", "Int 3"},
          {"Payment Type", creditCard}}},
        {"payment canceled without info",
         make<PaymentCanceledAnalyticsEvent>(context(), std::optional<PaymentInfo>()),
         "Payment Canceled",
         {{"Marketplace Id", MI},
          {"Price Paid", "Absent"},
          {"Value", "Int 1990"},
          {"Installment", "Absent"},
          {"Payment Type", creditCard}}},
        {"payment received",
         make<PaymentReceivedAnalyticsEvent>(context(), false, std::optional(nextStep())),
         "Payment Received",
         {{"Marketplace Id", MI}, {"Error", FALSE_}, {"Next", NEXT}}},
        {"payment failed",
         make<PaymentReceivedAnalyticsEvent>(context(), true, std::optional<Step>()),
         "Payment Received",
         {{"Marketplace Id", MI}, {"Error", TRUE_}, {"Next", "Absent"}}},
        {"payment completed",
         make<PaymentCompletedAnalyticsEvent>(context(), PaymentCompletedStatus::error),
         "Payment Completed",
         {{"Marketplace Id", MI}, {"Payment Status", R"(String "ERROR")"}}},
    };
}

// Shared by both tables, so that a new event needs just a new row.
class EventFormatting : public ::testing::TestWithParam<EventCase> {};

// The whole parameter map is compared, so an extra key fails as surely as a missing or wrong one.
// The clone is held against the table as well, which catches a copy that loses its concrete type
// or a field.
TEST_P(EventFormatting, NameAndParametersAreExactlyAsSent) {
    const auto& expected = GetParam();
    auto event = expected.make();
    EXPECT_EQ(event->formattedName(), expected.name);
    EXPECT_EQ(describe(event->formattedParameters()), expected.parameters);
    // A copy formats alike.
    auto copy = event->clone();
    EXPECT_EQ(copy->formattedName(), expected.name);
    EXPECT_EQ(describe(copy->formattedParameters()), expected.parameters);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "my cards" becomes
// "my_cards". Names must also be unique within a suite: two labels that differ just in a space or
// a sign would collide.
std::string caseName(const ::testing::TestParamInfo<EventCase>& info) {
    std::string name;
    // isalnum is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast.
    for (char c : info.param.label)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The rows are copied when the tests are registered. The prefix keeps the two tables apart, so a
// label used in one may also be used in the other.
INSTANTIATE_TEST_SUITE_P(ScreenEvents, EventFormatting, ::testing::ValuesIn(screenEvents()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(KitEvents, EventFormatting, ::testing::ValuesIn(kitEvents()), caseName);

// The texts are fixed separately from the enumerator names: validate is sent as "CODE SUBMITTED"
// and purchase as "CONTINUE". Renaming an enumerator must therefore leave the text as it is.
TEST(EventChoices, RawTextsReadBackAndOthersDoNot) {
    EXPECT_EQ(toString(CodeValidationButton::validate), "CODE SUBMITTED");
    EXPECT_EQ(codeValidationButtonFromString("CODE SUBMITTED"), CodeValidationButton::validate);
    EXPECT_EQ(toString(CheckoutSummaryButton::purchase), "CONTINUE");
    EXPECT_EQ(checkoutSummaryButtonFromString("CONTINUE"), CheckoutSummaryButton::purchase);
    // The same text "CONTINUE" stands for purchase in the checkout summary and for continueAs
    // here, so each choice needs its own lookup.
    EXPECT_EQ(welcomeBackButtonFromString("CONTINUE"), WelcomeBackButton::continueAs);
    EXPECT_EQ(newPasswordModeFromString("RESET PASSWORD"), NewPasswordMode::reset);
    EXPECT_EQ(paymentCompletedStatusFromString("SUCCESS"), PaymentCompletedStatus::success);
    // Reading back is exact. Lower case is not accepted, nor is a trailing space in the next
    // check; both give no value instead of the nearest match.
    EXPECT_EQ(onboardingButtonFromString("signup"), std::nullopt);
    EXPECT_EQ(myCardsButtonFromString("CARD NAME "), std::nullopt);
    EXPECT_EQ(paymentCompletedStatusFromString(""), std::nullopt);
}

} // namespace
} // namespace tessaline
