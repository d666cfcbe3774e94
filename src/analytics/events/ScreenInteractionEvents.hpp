/*
 * Declares the records for taps on the flow's screens. Links found on every screen share a
 * template base that holds their origin and builds their parameters, so such an event adds only
 * its name. Screen-specific events each carry their own fields and define their parameters in the
 * source file. All of them own their data by value, so a record stays usable after the screen that
 * made it is gone, provided the copied types hold no references of their own.
 */
#pragma once

#include "analytics/AnalyticsEvent.hpp"
#include "analytics/events/ScreenInteractionChoices.hpp"
#include "foundation/records/Installment.hpp"
#include "foundation/records/PaymentContext.hpp"
#include "foundation/step/Step.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tessaline {

// What the user does on the flow screens. Each record is built with all its fields at the
// moment of the action (or of the answer it started) and handed to `Analytics::log`.

/// A link or control that every flow screen offers (help, legal pages, close): where it was
/// tapped. `Derived` names the event with its `eventName`.
template <class Derived> class OriginButtonClickedEvent : public AnalyticsEventRecord<Derived> {
public:
    // The concrete events inherit this constructor through their using declarations, so a changed
    // signature here changes all of them at once.
    OriginButtonClickedEvent(std::optional<Step> origin, PaymentContext paymentContext)
        : origin(std::move(origin)), paymentContext(std::move(paymentContext)) {}

    // The screen the tap came from, not the one it leads to; it may be absent, and "Origin" then
    // has no value.
    std::optional<Step> origin;
    PaymentContext paymentContext;

    // Derived is still incomplete while this base is being instantiated. Reading eventName inside
    // a function body works because the body is compiled once Derived is complete; using it in a
    // static member's initializer in the class would not. A derived event without an eventName
    // fails to compile.
    std::string name() const override { return std::string(Derived::eventName); }
    // Defined in the header because the base is a template and its body must be visible where it
    // is instantiated.
    AnalyticsParameters parameters() const override {
        return {
            {"Origin", analytics::stepParameter(origin)},
            {"Marketplace Id", paymentContext.marketplaceId},
        };
    }
};

/// "Terms Button Clicked"
class TermsButtonClickedAnalyticsEvent final
    : public OriginButtonClickedEvent<TermsButtonClickedAnalyticsEvent> {
public:
    // The base reads this member by its exact name, so it must stay public and keep being called
    // eventName.
    static constexpr std::string_view eventName = "Terms Button Clicked";
    using OriginButtonClickedEvent::OriginButtonClickedEvent;
};

/// "Privacy Policy Button Clicked"
class PrivacyPolicyButtonClickedAnalyticsEvent final
    : public OriginButtonClickedEvent<PrivacyPolicyButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Privacy Policy Button Clicked";
    using OriginButtonClickedEvent::OriginButtonClickedEvent;
};

/// "Learn More Button Clicked"
class LearnMoreButtonClickedAnalyticsEvent final
    : public OriginButtonClickedEvent<LearnMoreButtonClickedAnalyticsEvent> {
public:
    // Apart from its name, this event sends the same two parameters as the other origin events.
    static constexpr std::string_view eventName = "Learn More Button Clicked";
    using OriginButtonClickedEvent::OriginButtonClickedEvent;
};

/// "Close Button Clicked"
class CloseButtonClickedAnalyticsEvent final
    : public OriginButtonClickedEvent<CloseButtonClickedAnalyticsEvent> {
public:
    // The origin tells on which step the user closed the flow.
    static constexpr std::string_view eventName = "Close Button Clicked";
    using OriginButtonClickedEvent::OriginButtonClickedEvent;
};

/// "Onboarding Screen - Button Clicked"
class OnboardingScreenButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<OnboardingScreenButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Onboarding Screen - Button Clicked";

    // The button comes first and the context second, the reverse of the other screen events below.
    OnboardingScreenButtonClickedAnalyticsEvent(OnboardingButton button,
                                                PaymentContext paymentContext)
        : button(button), paymentContext(std::move(paymentContext)) {}

    // Sent as "SIGNUP" or "SIGNIN"; the screen's outcome and next step are not part of this event.
    OnboardingButton button;
    PaymentContext paymentContext;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Welcome Back - Button Clicked"
class WelcomeBackButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<WelcomeBackButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Welcome Back - Button Clicked";

    // The step comes before the flag here, whereas most events below take the flag first.
    WelcomeBackButtonClickedAnalyticsEvent(PaymentContext paymentContext, std::optional<Step> next,
                                           bool success, WelcomeBackButton button)
        : paymentContext(std::move(paymentContext)), next(std::move(next)), success(success),
          button(button) {}

    PaymentContext paymentContext;
    // The step the flow moves to, absent when there is none to report.
    std::optional<Step> next;
    bool success;
    // The choice between continuing with the known account and using another one, sent as
    // "CONTINUE" or "OTHER ACCOUNT".
    WelcomeBackButton button;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Phone Number Screen - Button Clicked"
class PhoneNumberScreenButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<PhoneNumberScreenButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Phone Number Screen - Button Clicked";

    // ddi and phone are both strings and adjacent, so exchanging them at a call compiles and sends
    // each under the other's key. The order is ddi, then phone.
    PhoneNumberScreenButtonClickedAnalyticsEvent(PaymentContext paymentContext, std::string ddi,
                                                 std::string phone, bool success,
                                                 std::optional<Step> next)
        : paymentContext(std::move(paymentContext)), ddi(std::move(ddi)), phone(std::move(phone)),
          success(success), next(std::move(next)) {}

    PaymentContext paymentContext;
    // Kept apart from the phone number and sent under "Country Code", without any formatting in
    // this record.
    std::string ddi;
    std::string phone;
    bool success;
    // Independent of the success flag: the record does not check that a failure comes without a
    // next step.
    std::optional<Step> next;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Code Validation Screen - Button Clicked"
class CodeValidationScreenButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<CodeValidationScreenButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Code Validation Screen - Button Clicked";

    // No argument has a default, so a caller with no outcome has to pass std::nullopt for the
    // result and, if need be, for the step.
    CodeValidationScreenButtonClickedAnalyticsEvent(PaymentContext paymentContext,
                                                    CodeValidationButton button,
                                                    std::optional<bool> success,
                                                    std::optional<Step> next)
        : paymentContext(std::move(paymentContext)), button(button), success(std::move(success)),
          next(std::move(next)) {}

    PaymentContext paymentContext;
    // The resend dialog has its own enumeration with an editNumber of its own; being scoped
    // enumerations, the two do not convert into each other.
    CodeValidationButton button;
    // Absent means no outcome to report, which the parameters keep apart from false.
    std::optional<bool> success;
    std::optional<Step> next;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Resend Code PopUp - Button Clicked"
class ResendCodePopUpButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<ResendCodePopUpButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Resend Code PopUp - Button Clicked";

    // Only the context and the button are needed, since the dialog's event reports no outcome and
    // no next step.
    ResendCodePopUpButtonClickedAnalyticsEvent(PaymentContext paymentContext,
                                               ResendCodePopupButton button)
        : paymentContext(std::move(paymentContext)), button(button) {}

    PaymentContext paymentContext;
    // Sent as "EDIT NUMBER" or "RESEND CODE".
    ResendCodePopupButton button;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "New Password Screen - Button Clicked"
class NewPasswordScreenButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<NewPasswordScreenButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "New Password Screen - Button Clicked";

    // The mode is a scoped enumeration, so a bool or a number passed in its place does not
    // compile.
    NewPasswordScreenButtonClickedAnalyticsEvent(PaymentContext paymentContext,
                                                 NewPasswordMode mode, std::optional<bool> success,
                                                 std::optional<Step> next)
        : paymentContext(std::move(paymentContext)), mode(mode), success(std::move(success)),
          next(std::move(next)) {}

    PaymentContext paymentContext;
    // Tells creating a password from resetting one, as both are reported under this one event
    // name.
    NewPasswordMode mode;
    // Optional, as in the code validation event; test has_value() before reading it, because an
    // optional holding false converts to true in a condition.
    std::optional<bool> success;
    std::optional<Step> next;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Safe Device Screen - Button Clicked"
class SafeDeviceScreenButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<SafeDeviceScreenButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Safe Device Screen - Button Clicked";

    // Unlike the two password and code events, this one requires a definite result, so it can only
    // be built once the outcome is known.
    SafeDeviceScreenButtonClickedAnalyticsEvent(PaymentContext paymentContext,
                                                SafeDeviceButton button, bool success,
                                                std::optional<Step> next)
        : paymentContext(std::move(paymentContext)), button(button), success(success),
          next(std::move(next)) {}

    PaymentContext paymentContext;
    // Reports the choice itself, "ALLOW" or "NOT NOW", separately from whether the action
    // succeeded.
    SafeDeviceButton button;
    bool success;
    std::optional<Step> next;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Profile Screen - Button Clicked"
class ProfileScreenButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<ProfileScreenButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Profile Screen - Button Clicked";

    // Has the same argument types as the card screen's event, so only the class name tells the two
    // apart at a call.
    ProfileScreenButtonClickedAnalyticsEvent(PaymentContext paymentContext, bool success,
                                             std::optional<Step> next)
        : paymentContext(std::move(paymentContext)), success(success), next(std::move(next)) {}

    PaymentContext paymentContext;
    // Required and without a default, so each caller has to state an outcome.
    bool success;
    std::optional<Step> next;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Card Screen - Button Clicked"
class CardScreenButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<CardScreenButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Card Screen - Button Clicked";

    // There is no button argument, because the parameters always send "SUBMIT" for this screen.
    CardScreenButtonClickedAnalyticsEvent(PaymentContext paymentContext, bool success,
                                          std::optional<Step> next)
        : paymentContext(std::move(paymentContext)), success(success), next(std::move(next)) {}

    PaymentContext paymentContext;
    bool success;
    // Where the flow goes after the card was submitted; absent if no step follows.
    std::optional<Step> next;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Password Screen - Button Clicked"
class PasswordScreenButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<PasswordScreenButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "Password Screen - Button Clicked";

    // Records which control was tapped and nothing about the result, so it can be built as soon as
    // the tap happens.
    PasswordScreenButtonClickedAnalyticsEvent(PaymentContext paymentContext, PasswordButton button)
        : paymentContext(std::move(paymentContext)), button(button) {}

    PaymentContext paymentContext;
    // Separates submitting the password from asking to recover it, sent as "SUBMIT" or "FORGOT
    // PASSWORD".
    PasswordButton button;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "My Cards Screen - Button Clicked"
class MyCardsScreenButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<MyCardsScreenButtonClickedAnalyticsEvent> {
public:
    static constexpr std::string_view eventName = "My Cards Screen - Button Clicked";

    // Takes its arguments in the same order as the password event; the scoped button types keep
    // one from standing in for the other.
    MyCardsScreenButtonClickedAnalyticsEvent(PaymentContext paymentContext, MyCardsButton button)
        : paymentContext(std::move(paymentContext)), button(button) {}

    PaymentContext paymentContext;
    // Says only that a card name was tapped or another card asked for; the record holds no field
    // for which card it was.
    MyCardsButton button;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

/// "Checkout Summary Screen  - Button Clicked"
class CheckoutSummaryScreenButtonClickedAnalyticsEvent final
    : public AnalyticsEventRecord<CheckoutSummaryScreenButtonClickedAnalyticsEvent> {
public:
    // The two spaces before the hyphen are part of the name, so code that matches on it needs
    // both.
    static constexpr std::string_view eventName = "Checkout Summary Screen  - Button Clicked";

    // The last two flags are adjacent bools: exchanging them compiles and reports card
    // availability as device trust and the reverse.
    CheckoutSummaryScreenButtonClickedAnalyticsEvent(PaymentContext paymentContext,
                                                     CheckoutSummaryButton button,
                                                     std::optional<Installment> installment,
                                                     bool hasAvailableCard, bool trustedDevice)
        : paymentContext(std::move(paymentContext)), button(button),
          installment(std::move(installment)), hasAvailableCard(hasAvailableCard),
          trustedDevice(trustedDevice) {}

    PaymentContext paymentContext;
    // The purchase button is sent as "CONTINUE"; the other choices have texts close to their own
    // names.
    CheckoutSummaryButton button;
    // The installment to report with the tap. It may be absent, and installmentParameter receives
    // the optional as it is.
    std::optional<Installment> installment;
    bool hasAvailableCard;
    // Sent under "Trusted device"; it is a flag of its own and is not derived from the safe-device
    // event.
    bool trustedDevice;

    std::string name() const override { return std::string(eventName); }
    AnalyticsParameters parameters() const override;
};

} // namespace tessaline
