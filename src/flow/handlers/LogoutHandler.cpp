/*
 * Runs a logout from start to end: resolves what the request needs, builds a view model for it,
 * submits the request and clears the user's local traces on either outcome. The view model held in
 * service_ is the state shared between calls. On success the view model's own machinery carries on
 * through proceed; on failure the callback here does the clearing and picks the next step itself.
 */
#include "flow/handlers/LogoutHandler.hpp"

#include "flow/auth/AuthResponse.hpp"
#include "flow/handlers/LogoutRequest.hpp"
#include "flow/navigation/NavigatableCoordinator.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"

#include <expected>
#include <optional>
#include <utility>

namespace tessaline {

namespace {

/// The phone screen in sign-in mode.
Step signInStep() {
    return Step(Module::validation, "phone", StepContext{{"mode", "signIn"}});
}

void forgetUserIdentifier() {
    UserIdentifier::shared().persistence().clear(Persistence::userIdentifier);
}

} // namespace

LogoutHandler& LogoutHandler::shared() {
    static LogoutHandler handler;
    return handler;
}

void LogoutHandler::resetForTesting() {
    service_.reset();
}

void LogoutHandler::logout(const Step&, std::shared_ptr<NavigationDelegate> delegate,
                           const std::shared_ptr<Injector>& injector,
                           std::weak_ptr<StepNavigator> flow) {
    // Starting from the error lets a null injector take the same exit as a failed resolve.
    std::expected<ScreenDependencies, ErrorPtr> dependencies =
        std::unexpected(InjectionError::dependencyNotRegistered());
    if (injector)
        dependencies = ScreenDependencies::resolve(*injector);
    if (!dependencies) {
        if (delegate)
            delegate->abort(dependencies.error());
        return;
    }
    auto viewModel = LogoutViewModel::create(
        std::move(dependencies->client), std::move(dependencies->persistence),
        std::move(dependencies->paymentContext), std::move(flow));
    // The failure callback holds the view model only weakly, so this member is what keeps it alive
    // after logout returns. Assigning it also lets go of the previous logout's view model.
    service_ = viewModel;

    std::weak_ptr<LogoutViewModel> weakViewModel = viewModel;
    viewModel->submit(LogoutRequest{},
                      LogoutViewModel::AuthenticatedSuccessHandler<AuthResponse>(
                          [](AuthResponse, std::optional<Step>, std::function<void()> proceed) {
                              // Cleared before proceed, so the old identifier is gone by the time
                              // the flow moves on.
                              forgetUserIdentifier();
                              proceed();
                          }),
                      [weakViewModel](ErrorPtr) {
                          auto self = weakViewModel.lock();
                          // Once the view model has been released, a late failure stops here: it
                          // clears nothing and shows no step.
                          if (!self)
                              return;
                          // Whoever asked to sign out must not stay signed in because the logout
                          // failed: drop the token as an answer without one would, and the
                          // identifier as a successful logout does.
                          LogoutViewModel::updateAuthentication(
                              *self->client(), self->persistence(), std::nullopt, std::nullopt);
                          forgetUserIdentifier();
                          // Navigation comes last, so the sign-in screen opens with the token and
                          // identifier already dropped.
                          self->viewModelNavigateNext(signInStep());
                      });
}

} // namespace tessaline
