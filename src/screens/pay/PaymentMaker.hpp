#pragma once

#include "flow/base/StepViewModel.hpp"
#include "foundation/records/PaymentInfo.hpp"
#include "foundation/step/Step.hpp"

#include <functional>
#include <optional>
#include <string>

namespace tessaline {

/// A screen's view model that posts the payment and turns the answer into the flow's next step:
/// the finish step with the payment token under "paymentData" or, when the server wants the
/// buyer's password first, the confirmation step with the whole payment under "paymentInfo".
/// Main thread only.
class PaymentMaker : public StepViewModel {
public:
    /// The next step with what the answer added, and an action that goes to it while the view
    /// model and its delegate live.
    using PaymentSuccessHandler = std::function<void(Step next, std::function<void()> proceed)>;

    using StepViewModel::StepViewModel;
    using ViewModel::submit;

    /// Posts `paymentInfo`, with `password` when the screen asked for one. An answer that names
    /// no next step fails with InternalError::noStep, one without a payload with
    /// InternalError::missingPayload; other failures arrive unchanged, and a failure keeps the
    /// stored checkout token. A good answer removes it (the "Checkout-Token" header stays).
    /// After this view model is gone an answer still reaches `successHandler`, but its step is
    /// the server's, unchanged, and the token is kept.
    void submit(PaymentInfo paymentInfo, std::optional<std::string> password,
                PaymentSuccessHandler successHandler, FailureHandler failureHandler = nullptr);
};

} // namespace tessaline
