/*
 * Builds the parameters of the events tied to one particular screen or dialog. Choices go out as
 * their raw texts, steps and optional results through the shared analytics helpers, and plain
 * flags directly. The keys are literals repeated per event, so renaming one means changing each
 * event that sends it.
 */
#include "analytics/events/ScreenInteractionEvents.hpp"

namespace tessaline {

AnalyticsParameters OnboardingScreenButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Button Clicked", toString(button)},
        {"Marketplace Id", paymentContext.marketplaceId},
    };
}

// Here the success flag is a plain bool, so this event always states an outcome, unlike the code
// validation event.
AnalyticsParameters WelcomeBackButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Success", success},
        {"Next Screen", analytics::stepParameter(next)},
        {"Button Clicked", toString(button)},
    };
}

// The ddi field is sent under "Country Code" and phone under "Phone Number", as two separate
// values.
AnalyticsParameters PhoneNumberScreenButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Phone Number", phone},
        {"Country Code", ddi},
        {"Success", success},
        {"Next Screen", analytics::stepParameter(next)},
    };
}

// The result is optional here: a tap without an outcome keeps the "Success" key but gives it no
// value, which differs from false.
AnalyticsParameters CodeValidationScreenButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Button Clicked", toString(button)},
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Success", analytics::optionalParameter(success)},
        {"Next Screen", analytics::stepParameter(next)},
    };
}

AnalyticsParameters ResendCodePopUpButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Button Clicked", toString(button)},
        {"Marketplace Id", paymentContext.marketplaceId},
    };
}

// The mode takes the place of a button: "Screen Mode" carries "NEW PASSWORD" or "RESET PASSWORD".
AnalyticsParameters NewPasswordScreenButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Screen Mode", toString(mode)},
        {"Success", analytics::optionalParameter(success)},
        {"Next Screen", analytics::stepParameter(next)},
    };
}

// For a tap on notNow that succeeded, the button reads "NOT NOW" and the success flag is true.
AnalyticsParameters SafeDeviceScreenButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Button Clicked", toString(button)},
        {"Success", success},
        {"Next Screen", analytics::stepParameter(next)},
    };
}

AnalyticsParameters ProfileScreenButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Success", success},
        {"Next Screen", analytics::stepParameter(next)},
    };
}

// The record has no button field, so the text is fixed here.
AnalyticsParameters CardScreenButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Success", success},
        {"Next Screen", analytics::stepParameter(next)},
        {"Button Clicked", "SUBMIT"},
    };
}

AnalyticsParameters PasswordScreenButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Button Clicked", toString(button)},
    };
}

AnalyticsParameters MyCardsScreenButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Button Clicked", toString(button)},
    };
}

// The only event here with an installment, which may be absent. Note the lower-case d in "Trusted
// device": keys are matched as written, so it has to stay the same wherever it is read.
AnalyticsParameters CheckoutSummaryScreenButtonClickedAnalyticsEvent::parameters() const {
    return {
        {"Marketplace Id", paymentContext.marketplaceId},
        {"Button Clicked", toString(button)},
        {"Installment", analytics::installmentParameter(installment)},
        {"Available Card", hasAvailableCard},
        {"Trusted device", trustedDevice},
    };
}

} // namespace tessaline
