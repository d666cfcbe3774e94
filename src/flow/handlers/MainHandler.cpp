#include "flow/handlers/MainHandler.hpp"

#include "flow/core/MainRequest.hpp"
#include "flow/handlers/PaymentScreen.hpp"
#include "flow/navigation/NavigatableCoordinator.hpp"
#include "flow/navigation/StepNavigator.hpp"
#include "foundation/errors/InternalError.hpp"

namespace tessaline {

MainHandler& MainHandler::shared() {
    static MainHandler handler;
    return handler;
}

void MainHandler::main(const Step& /*step*/, std::shared_ptr<Navigatable> navigatable,
                       const std::shared_ptr<Injector>& injector,
                       std::shared_ptr<NavigationDelegate> delegate) {
    auto sheet = std::dynamic_pointer_cast<PaymentScreen>(navigatable);
    if (!sheet) {
        if (delegate)
            delegate->abort(InternalError::missingPresentationContext());
        return;
    }
    sheet->loading();
    std::expected<ScreenDependencies, ErrorPtr> dependencies =
        std::unexpected(InjectionError::dependencyNotRegistered());
    if (injector)
        dependencies = ScreenDependencies::resolve(*injector);
    // A purchase context without its purchase is as good as none.
    if (!dependencies || !dependencies->paymentContext.paymentRequest) {
        if (delegate)
            delegate->abort(dependencies ? InjectionError::dependencyNotRegistered()
                                         : dependencies.error());
        return;
    }
    auto purchase = dependencies->paymentContext.paymentRequest;
    service_ = std::make_shared<MainService>(std::move(dependencies->client),
                                             std::move(dependencies->persistence),
                                             std::move(dependencies->paymentContext));
    service_->manageAuthentication(purchase->externalUserIdentifier());

    // Neither the sheet nor the flow is kept alive by the answer: a sheet released meanwhile has
    // nothing left to show, and its flow's ends have nowhere to go.
    std::weak_ptr<PaymentScreen> weakSheet = sheet;
    std::weak_ptr<NavigationDelegate> weakDelegate = delegate;
    service_->setup(
        MainRequest(purchase),
        [weakSheet, weakDelegate](MainResponse payload, std::optional<Step> next,
                                  std::function<void()> /*continuation*/) {
            if (!next) {
                if (auto delegate = weakDelegate.lock())
                    delegate->abort(InternalError::noStep());
                return;
            }
            auto sheet = weakSheet.lock();
            if (!sheet)
                return;
            // The first screen goes to the sheet's own flow: the slot may hold a newer one's.
            sheet->render(*next, payload.deviceTrusted == true, [weakSheet, next = *next] {
                if (auto sheet = weakSheet.lock())
                    if (auto navigator = sheet->navigator())
                        navigator->navigate(next, nullptr, false);
            });
        },
        [weakDelegate](ErrorPtr error) {
            if (auto delegate = weakDelegate.lock())
                delegate->abort(std::move(error));
        });
}

} // namespace tessaline
