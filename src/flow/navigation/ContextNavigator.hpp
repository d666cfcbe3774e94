#pragma once

#include "flow/navigation/ScreenRegistry.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/step/Step.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <concepts>

namespace tessaline {

/// A module's navigator: picks the module's screen by the step's endpoint and builds it. Each
/// reads the sheet height in force once, before anything is built; an endpoint the module does
/// not know fails with NavigationError::stepNotFoundInModule.
template <class T>
concept ContextNavigator = requires(const Step& step, const Injector& injector,
                                    const ScaleProvider& scaleProvider) {
    { T::navigate(step, injector, scaleProvider) } -> std::same_as<ScreenResult>;
};

/// Modules welcome and login. Any welcome step is the welcome-back screen; a login step is the
/// onboarding screen (absent or "" endpoint, built with no height) or the welcome-back screen
/// ("return").
struct LoginContextNavigator {
    static ScreenResult navigate(const Step& step, const Injector& injector,
                                 const ScaleProvider& scaleProvider);
};

/// Module validation: the phone screen (only an absent endpoint, or "phone") or the SMS-code
/// screen ("code").
struct ValidationContextNavigator {
    static ScreenResult navigate(const Step& step, const Injector& injector,
                                 const ScaleProvider& scaleProvider);
};

/// Module card: the new-card screen (absent, "" or "add") or the card list ("list").
struct CardContextNavigator {
    static ScreenResult navigate(const Step& step, const Injector& injector,
                                 const ScaleProvider& scaleProvider);
};

/// Module finalize: the checkout summary (absent or ""), the payment password
/// ("confirmation") or the one-click countdown ("oneclick").
struct FinalizeContextNavigator {
    static ScreenResult navigate(const Step& step, const Injector& injector,
                                 const ScaleProvider& scaleProvider);
};

/// Module device: the trust-this-device screen (absent, "" or "trust").
struct TrustDeviceContextNavigator {
    static ScreenResult navigate(const Step& step, const Injector& injector,
                                 const ScaleProvider& scaleProvider);
};

/// Modules terms, privacy, help and webview: the web-page screen on the page under the step's
/// "url". Terms and privacy name the kit's own pages (a "url" of the step's is replaced), help
/// the help page with the step's context as its query, webview keeps its step as it is.
struct WebViewContextNavigator {
    static ScreenResult navigate(const Step& step, const Injector& injector,
                                 const ScaleProvider& scaleProvider);
};

/// A module with one screen whatever the endpoint (profile, pin, installments, reset).
template <ScreenKind kind> struct SingleScreenContextNavigator {
    static ScreenResult navigate(const Step& step, const Injector& injector,
                                 const ScaleProvider& scaleProvider) {
        return ScreenRegistry::build(kind, step, injector, scaleProvider.scale());
    }
};

using ProfileContextNavigator = SingleScreenContextNavigator<ScreenKind::profile>;
using PasswordContextNavigator = SingleScreenContextNavigator<ScreenKind::password>;
using InstallmentsContextNavigator = SingleScreenContextNavigator<ScreenKind::installments>;
using ResetContextNavigator = SingleScreenContextNavigator<ScreenKind::resetInputVerification>;

} // namespace tessaline
