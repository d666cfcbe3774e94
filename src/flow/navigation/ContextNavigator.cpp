/*
 * Decides which screen a step opens, without building anything. The navigate() that the navigators
 * inherit calls choose() first and hands the result to ScreenRegistry::build, so a failure
 * returned here ends the navigation before a screen is made. Where the endpoint matters, its text
 * is parsed into an enum whose unknown value leads to the one not-found error.
 */
#include "flow/navigation/ContextNavigator.hpp"

#include "flow/navigation/NavigationError.hpp"
#include "flow/navigation/WebPages.hpp"
#include "foundation/networking/QueryParameters.hpp"
#include "foundation/step/Endpoints.hpp"

#include <optional>
#include <string>

namespace tessaline {

// Checks at compile time that choose() and navigate() return exactly the types the concept names,
// so a signature that drifts fails here and not where the navigator is used.
static_assert(ContextNavigator<LoginContextNavigator>);
static_assert(ContextNavigator<ValidationContextNavigator>);
static_assert(ContextNavigator<CardContextNavigator>);
static_assert(ContextNavigator<FinalizeContextNavigator>);
static_assert(ContextNavigator<TrustDeviceContextNavigator>);
static_assert(ContextNavigator<ProfileContextNavigator>);
static_assert(ContextNavigator<WebViewContextNavigator>);
static_assert(ContextNavigator<PasswordContextNavigator>);
static_assert(ContextNavigator<InstallmentsContextNavigator>);
static_assert(ContextNavigator<ResetContextNavigator>);

namespace {
ScreenChoiceResult notFound() {
    return std::unexpected(NavigationError::stepNotFoundInModule());
}
} // namespace

ScreenChoiceResult LoginContextNavigator::choose(const Step& step) {
    // The module is tested before the endpoint, so a welcome step gets its screen even with an
    // endpoint that would fail on a login step.
    if (step.module == Module::welcome)
        return ScreenChoice{ScreenKind::welcome, step};
    if (step.module != Module::login)
        return notFound();
    switch (loginEndpoint(step.endpoint)) {
    case LoginEndpoint::onboarding:
        // With the flag off, navigate() passes std::nullopt to the registry in place of the height
        // it read.
        return ScreenChoice{ScreenKind::onboarding, step, /*givenScale=*/false};
    case LoginEndpoint::welcome:
        return ScreenChoice{ScreenKind::welcome, step};
    case LoginEndpoint::unknown:
        break;
    }
    return notFound();
}

// The module is not checked, so a step of another module would be judged by its endpoint alone;
// the caller must pick this navigator by module.
ScreenChoiceResult ValidationContextNavigator::choose(const Step& step) {
    switch (validationEndpoint(step.endpoint)) {
    case ValidationEndpoint::phone:
        return ScreenChoice{ScreenKind::inputPhone, step};
    case ValidationEndpoint::code:
        return ScreenChoice{ScreenKind::inputCode, step};
    case ValidationEndpoint::unknown:
        break;
    }
    return notFound();
}

ScreenChoiceResult CardContextNavigator::choose(const Step& step) {
    switch (cardEndpoint(step.endpoint)) {
    case CardEndpoint::add:
        return ScreenChoice{ScreenKind::addCard, step};
    case CardEndpoint::list:
        return ScreenChoice{ScreenKind::listCards, step};
    case CardEndpoint::unknown:
        break;
    }
    return notFound();
}

ScreenChoiceResult FinalizeContextNavigator::choose(const Step& step) {
    // An absent endpoint reads as its empty raw text, the checkout summary.
    switch (finalizeEndpointFromString(step.endpoint.value_or(""))
                .value_or(FinalizeEndpoint::unknown)) {
    case FinalizeEndpoint::finalize:
        return ScreenChoice{ScreenKind::finalize, step};
    case FinalizeEndpoint::confirmation:
        return ScreenChoice{ScreenKind::finalizeConfirmation, step};
    case FinalizeEndpoint::oneclick:
        return ScreenChoice{ScreenKind::oneClick, step};
    // Also reached when the parser returns no value, which value_or turns into unknown.
    case FinalizeEndpoint::unknown:
        break;
    }
    return notFound();
}

ScreenChoiceResult TrustDeviceContextNavigator::choose(const Step& step) {
    if (deviceEndpoint(step.endpoint) == DeviceEndpoint::unknown)
        return notFound();
    return ScreenChoice{ScreenKind::trustDevice, step};
}

ScreenChoiceResult WebViewContextNavigator::choose(const Step& step) {
    // The incoming step is left as it was; the choice carries a new one made from it with the
    // page's address under "url".
    const auto page = [&](const platform::URL& url) {
        return ScreenChoice{ScreenKind::webView, Step(step, {{"url", url.absoluteString()}})};
    };
    switch (step.module) {
    case Module::terms:
        return page(WebPages::terms());
    case Module::privacy:
        return page(WebPages::privacy());
    case Module::help: {
        // When no URL can be made with the context as query, the step fails with the same error as
        // an unknown endpoint.
        auto url = appendQueryParams(WebPages::help(), step.context);
        if (!url)
            return notFound();
        return page(*url);
    }
    case Module::webview:
        return ScreenChoice{ScreenKind::webView, step};
    default:
        break;
    }
    return notFound();
}

} // namespace tessaline
