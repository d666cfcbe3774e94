#include "screens/web_view/WebViewViewModel.hpp"

#include "foundation/settings/Settings.hpp"
#include "foundation/step/StepContextualizable.hpp"

#include <utility>

namespace tessaline {

namespace {
std::optional<WebViewArguments> argumentsOf(const Step& step) {
    auto url = StepContextualizable<platform::URL>::fromStepContext(step.context, "url");
    // A page from anywhere else (file:, data:, javascript:, plain http on the network) is
    // never opened: it counts as no page at all.
    if (!url || !Settings::isSecureAddress(*url))
        return std::nullopt;
    return WebViewArguments{std::move(*url)};
}
} // namespace

WebViewViewModel::WebViewViewModel(Step step, std::shared_ptr<APIClient> client,
                                   Persistence persistence, PaymentContext paymentContext)
    : StepViewModel(std::move(step), std::move(client), std::move(persistence),
                    std::move(paymentContext)),
      arguments_(argumentsOf(this->step())) {}

} // namespace tessaline
