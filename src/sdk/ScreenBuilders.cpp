/*
 * Builds the table that maps each built-in screen kind to a function making that screen. A builder
 * takes the step, the injector and an optional scale, has the coordinator create itself, and
 * returns it or the creation's error. For five of the screens it also hands the coordinator to the
 * view controller as its delegate; the others get no such link here.
 */
#include "flow/navigation/ScreenRegistry.hpp"

#include "screens/card/AddCardCoordinator.hpp"
#include "screens/card/ListCardsCoordinator.hpp"
#include "screens/onboarding/OnboardingCoordinator.hpp"
#include "screens/password/PasswordCoordinator.hpp"
#include "screens/pay/FinalizeConfirmationCoordinator.hpp"
#include "screens/pay/FinalizeCoordinator.hpp"
#include "screens/pay/InstallmentsCoordinator.hpp"
#include "screens/pay/OneClickCoordinator.hpp"
#include "screens/phone_and_code/InputCodeCoordinator.hpp"
#include "screens/phone_and_code/InputPhoneCoordinator.hpp"
#include "screens/profile/ProfileCoordinator.hpp"
#include "screens/reset/ResetInputVerificationCoordinator.hpp"
#include "screens/trust_device/TrustDeviceCoordinator.hpp"
#include "screens/web_view/WebViewCoordinator.hpp"
#include "screens/welcome/WelcomeCoordinator.hpp"

#include <concepts>
#include <memory>

namespace tessaline {

namespace {
// A screen's builder over its coordinator's create(). `link`, when given, is the setter of the
// controller's own delegate that receives the coordinator once both exist (the link made after
// building); the controller holds it weakly.
template <class C, class D = C>
requires std::convertible_to<std::shared_ptr<C>, std::weak_ptr<D>>
    ScreenBuilder builderOf(void (C::ViewControllerType::*link)(std::weak_ptr<D>) = nullptr) {
    // D is deduced from the setter's parameter, so a call names C alone; without a setter D falls
    // back to C and `link` is null. The member pointer is captured by value, so the builder stays
    // usable after builderOf returns.
    return [link](const Step& step, const Injector& injector,
                  std::optional<SlideUpScale> scale) -> ScreenResult {
        auto made = C::template create<C>(step, injector, scale);
        if (!made)
            return std::unexpected(made.error());
        // Runs after the error check, since only a coordinator that was made has a controller to
        // link.
        if (link)
            ((*made)->viewController().get()->*link)(*made);
        // The link added no owner, so ownership passes to the caller with this value.
        return *made;
    };
}
} // namespace

// Each call builds a fresh map, and the order of the entries has no effect on it. A kind listed
// twice would silently keep one entry, so change a screen's builder in its existing line.
std::map<ScreenKind, ScreenBuilder> builtInScreenBuilders() {
    return {
        {ScreenKind::onboarding,
         builderOf<OnboardingCoordinator>(&OnboardingViewController::setOnboardingDelegate)},
        {ScreenKind::inputPhone, builderOf<InputPhoneCoordinator>()},
        {ScreenKind::welcome, builderOf<WelcomeCoordinator>()},
        {ScreenKind::inputCode, builderOf<InputCodeCoordinator>()},
        {ScreenKind::profile, builderOf<ProfileCoordinator>()},
        {ScreenKind::password, builderOf<PasswordCoordinator>()},
        {ScreenKind::resetInputVerification, builderOf<ResetInputVerificationCoordinator>()},
        {ScreenKind::trustDevice, builderOf<TrustDeviceCoordinator>()},
        {ScreenKind::finalize,
         builderOf<FinalizeCoordinator>(&FinalizeViewController::setFinalizeDelegate)},
        {ScreenKind::installments,
         builderOf<InstallmentsCoordinator>(&InstallmentsViewController::setInstallmentsDelegate)},
        {ScreenKind::listCards,
         builderOf<ListCardsCoordinator>(&ListCardsViewController::setListCardsDelegate)},
        {ScreenKind::addCard,
         builderOf<AddCardCoordinator>(&AddCardViewController::setAddCardDelegate)},
        {ScreenKind::finalizeConfirmation, builderOf<FinalizeConfirmationCoordinator>()},
        {ScreenKind::oneClick, builderOf<OneClickCoordinator>()},
        {ScreenKind::webView, builderOf<WebViewCoordinator>()},
    };
}

} // namespace tessaline
