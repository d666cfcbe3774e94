#pragma once

#include "flow/base/StepViewModel.hpp"
#include "screens/web_view/WebViewArguments.hpp"

#include <memory>
#include <optional>

namespace tessaline {

/// The web-page screen's view model: the step's "url" when it names a page the kit may open
/// (https, or http on the loopback interface); none for any other text, or none at all.
class WebViewViewModel : public StepViewModel {
public:
    WebViewViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                     PaymentContext paymentContext);

    const std::optional<WebViewArguments>& arguments() const { return arguments_; }

private:
    std::optional<WebViewArguments> arguments_;
};

} // namespace tessaline
