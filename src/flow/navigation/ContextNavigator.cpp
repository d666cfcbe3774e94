#include "flow/navigation/ContextNavigator.hpp"

#include "flow/navigation/NavigationError.hpp"
#include "flow/navigation/WebPages.hpp"
#include "foundation/networking/QueryParameters.hpp"
#include "foundation/step/Endpoints.hpp"

#include <optional>
#include <string>

namespace tessaline {

static_assert(ContextNavigator<LoginContextNavigator>);
static_assert(ContextNavigator<ValidationContextNavigator>);
static_assert(ContextNavigator<CardContextNavigator>);
static_assert(ContextNavigator<FinalizeContextNavigator>);
static_assert(ContextNavigator<TrustDeviceContextNavigator>);
static_assert(ContextNavigator<ProfileContextNavigator>);
static_assert(ContextNavigator<WebViewContextNavigator>);

namespace {
ScreenResult notFound() {
    return std::unexpected(NavigationError::stepNotFoundInModule());
}
} // namespace

ScreenResult LoginContextNavigator::navigate(const Step& step, const Injector& injector,
                                             const ScaleProvider& scaleProvider) {
    const auto scale = scaleProvider.scale();
    if (step.module == Module::welcome)
        return ScreenRegistry::build(ScreenKind::welcome, step, injector, scale);
    if (step.module != Module::login)
        return notFound();
    switch (loginEndpoint(step.endpoint)) {
    case LoginEndpoint::onboarding:
        return ScreenRegistry::build(ScreenKind::onboarding, step, injector, std::nullopt);
    case LoginEndpoint::welcome:
        return ScreenRegistry::build(ScreenKind::welcome, step, injector, scale);
    case LoginEndpoint::unknown:
        break;
    }
    return notFound();
}

ScreenResult ValidationContextNavigator::navigate(const Step& step, const Injector& injector,
                                                  const ScaleProvider& scaleProvider) {
    const auto scale = scaleProvider.scale();
    switch (validationEndpoint(step.endpoint)) {
    case ValidationEndpoint::phone:
        return ScreenRegistry::build(ScreenKind::inputPhone, step, injector, scale);
    case ValidationEndpoint::code:
        return ScreenRegistry::build(ScreenKind::inputCode, step, injector, scale);
    case ValidationEndpoint::unknown:
        break;
    }
    return notFound();
}

ScreenResult CardContextNavigator::navigate(const Step& step, const Injector& injector,
                                            const ScaleProvider& scaleProvider) {
    const auto scale = scaleProvider.scale();
    switch (cardEndpoint(step.endpoint)) {
    case CardEndpoint::add:
        return ScreenRegistry::build(ScreenKind::addCard, step, injector, scale);
    case CardEndpoint::list:
        return ScreenRegistry::build(ScreenKind::listCards, step, injector, scale);
    case CardEndpoint::unknown:
        break;
    }
    return notFound();
}

ScreenResult FinalizeContextNavigator::navigate(const Step& step, const Injector& injector,
                                                const ScaleProvider& scaleProvider) {
    const auto scale = scaleProvider.scale();
    // An absent endpoint reads as its empty raw text, the checkout summary.
    switch (finalizeEndpointFromString(step.endpoint.value_or(""))
                .value_or(FinalizeEndpoint::unknown)) {
    case FinalizeEndpoint::finalize:
        return ScreenRegistry::build(ScreenKind::finalize, step, injector, scale);
    case FinalizeEndpoint::confirmation:
        return ScreenRegistry::build(ScreenKind::finalizeConfirmation, step, injector, scale);
    case FinalizeEndpoint::oneclick:
        return ScreenRegistry::build(ScreenKind::oneClick, step, injector, scale);
    case FinalizeEndpoint::unknown:
        break;
    }
    return notFound();
}

ScreenResult TrustDeviceContextNavigator::navigate(const Step& step, const Injector& injector,
                                                   const ScaleProvider& scaleProvider) {
    const auto scale = scaleProvider.scale();
    if (deviceEndpoint(step.endpoint) == DeviceEndpoint::unknown)
        return notFound();
    return ScreenRegistry::build(ScreenKind::trustDevice, step, injector, scale);
}

ScreenResult WebViewContextNavigator::navigate(const Step& step, const Injector& injector,
                                               const ScaleProvider& scaleProvider) {
    const auto scale = scaleProvider.scale();
    const auto page = [&](const platform::URL& url) {
        return ScreenRegistry::build(ScreenKind::webView,
                                     Step(step, {{"url", url.absoluteString()}}), injector, scale);
    };
    switch (step.module) {
    case Module::terms:
        return page(WebPages::terms());
    case Module::privacy:
        return page(WebPages::privacy());
    case Module::help: {
        auto url = appendQueryParams(WebPages::help(), step.context);
        if (!url)
            return notFound();
        return page(*url);
    }
    case Module::webview:
        return ScreenRegistry::build(ScreenKind::webView, step, injector, scale);
    default:
        break;
    }
    return notFound();
}

} // namespace tessaline
