/*
 * Carries out the navigation that follows a logout. The object is registered as its own delegate,
 * so a step reported to the delegate comes back to viewModelNavigateNext, which forwards it to the
 * flow with two extra context entries.
 */
#include "flow/handlers/LogoutViewModel.hpp"

#include "flow/navigation/StepNavigator.hpp"
#include "foundation/helpers/DictionaryMerge.hpp"

#include <utility>

namespace tessaline {

std::shared_ptr<LogoutViewModel> LogoutViewModel::create(std::shared_ptr<APIClient> client,
                                                         Persistence persistence,
                                                         PaymentContext paymentContext,
                                                         std::weak_ptr<StepNavigator> flow) {
    auto viewModel = std::make_shared<LogoutViewModel>(std::move(client), std::move(persistence),
                                                       std::move(paymentContext), std::move(flow));
    // Done here and not in the constructor, because no shared pointer to the object exists until
    // make_shared returns.
    viewModel->setDelegate(std::weak_ptr<LogoutViewModel>(viewModel));
    return viewModel;
}

LogoutViewModel::LogoutViewModel(std::shared_ptr<APIClient> client, Persistence persistence,
                                 PaymentContext paymentContext, std::weak_ptr<StepNavigator> flow)
    : Authenticator<ViewModel>(std::move(client), std::move(persistence),
                               std::move(paymentContext)),
      flow_(std::move(flow)) {}

void LogoutViewModel::viewModelNavigateNext(const Step& next) {
    // The entries travel as extra context for a new Step; next is const and stays as the caller
    // gave it.
    const StepContext extra =
        StepContext{{"shouldAnimateback", "false"}} + StepContext{{"clearTop", "true"}};
    if (auto navigator = flow_.lock())
        navigator->navigate(Step(next, extra), nullptr, true);
}

} // namespace tessaline
