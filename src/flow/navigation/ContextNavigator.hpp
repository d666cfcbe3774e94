#pragma once

#include "flow/navigation/ScreenRegistry.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/step/Step.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/Error.hpp>

#include <concepts>
#include <expected>
#include <optional>

namespace tessaline {

/// What a module's navigator picks for a step, before anything is built: the screen, the step
/// it is built with (a web page's names its address) and whether it is given the sheet height.
struct ScreenChoice {
    ScreenKind kind;
    Step step;
    bool givenScale = true;
};

using ScreenChoiceResult = std::expected<ScreenChoice, ErrorPtr>;

/// A module's navigator: picks the module's screen by the step's endpoint (choose, which builds
/// and changes nothing) and builds it (navigate). An endpoint the module does not know fails
/// with NavigationError::stepNotFoundInModule.
template <class T>
concept ContextNavigator = requires(const Step& step, const Injector& injector,
                                    const ScaleProvider& scaleProvider) {
    { T::choose(step) } -> std::same_as<ScreenChoiceResult>;
    { T::navigate(step, injector, scaleProvider) } -> std::same_as<ScreenResult>;
};

/// The building every module's navigator shares, so that it builds exactly what its choose()
/// picks: the sheet height in force is read once, before anything is decided, then the chosen
/// screen is built through the registry.
template <class N> struct ChoosingContextNavigator {
    static ScreenResult navigate(const Step& step, const Injector& injector,
                                 const ScaleProvider& scaleProvider) {
        const auto scale = scaleProvider.scale();
        auto choice = N::choose(step);
        if (!choice)
            return std::unexpected(std::move(choice.error()));
        return ScreenRegistry::build(choice->kind, choice->step, injector,
                                     choice->givenScale ? scale : std::nullopt);
    }
};

/// Modules welcome and login. Any welcome step is the welcome-back screen; a login step is the
/// onboarding screen (absent or "" endpoint, built with no height) or the welcome-back screen
/// ("return").
struct LoginContextNavigator : ChoosingContextNavigator<LoginContextNavigator> {
    static ScreenChoiceResult choose(const Step& step);
};

/// Module validation: the phone screen (only an absent endpoint, or "phone") or the SMS-code
/// screen ("code").
struct ValidationContextNavigator : ChoosingContextNavigator<ValidationContextNavigator> {
    static ScreenChoiceResult choose(const Step& step);
};

/// Module card: the new-card screen (absent, "" or "add") or the card list ("list").
struct CardContextNavigator : ChoosingContextNavigator<CardContextNavigator> {
    static ScreenChoiceResult choose(const Step& step);
};

/// Module finalize: the checkout summary (absent or ""), the payment password
/// ("confirmation") or the one-click countdown ("oneclick").
struct FinalizeContextNavigator : ChoosingContextNavigator<FinalizeContextNavigator> {
    static ScreenChoiceResult choose(const Step& step);
};

/// Module device: the trust-this-device screen (absent, "" or "trust").
struct TrustDeviceContextNavigator : ChoosingContextNavigator<TrustDeviceContextNavigator> {
    static ScreenChoiceResult choose(const Step& step);
};

/// Modules terms, privacy, help and webview: the web-page screen on the page under the step's
/// "url". Terms and privacy name the kit's own pages (a "url" of the step's is replaced), help
/// the help page with the step's context as its query, webview keeps its step as it is.
struct WebViewContextNavigator : ChoosingContextNavigator<WebViewContextNavigator> {
    static ScreenChoiceResult choose(const Step& step);
};

/// A module with one screen whatever the endpoint (profile, pin, installments, reset).
template <ScreenKind kind>
struct SingleScreenContextNavigator : ChoosingContextNavigator<SingleScreenContextNavigator<kind>> {
    static ScreenChoiceResult choose(const Step& step) { return ScreenChoice{kind, step}; }
};

using ProfileContextNavigator = SingleScreenContextNavigator<ScreenKind::profile>;
using PasswordContextNavigator = SingleScreenContextNavigator<ScreenKind::password>;
using InstallmentsContextNavigator = SingleScreenContextNavigator<ScreenKind::installments>;
using ResetContextNavigator = SingleScreenContextNavigator<ScreenKind::resetInputVerification>;

} // namespace tessaline
