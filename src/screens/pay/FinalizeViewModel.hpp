#pragma once

#include "foundation/records/FinalizeArguments.hpp"
#include "foundation/records/PaymentInfo.hpp"
#include "screens/pay/FinalizeInfo.hpp"
#include "screens/pay/PaymentMaker.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// The checkout summary's model: greets the buyer, prices the checkout for the card and
/// installment option its step names, and keeps the payment that the purchase posts. Owned by a
/// shared_ptr; its requests hold it weakly. Main thread only.
class FinalizeViewModel : public PaymentMaker {
public:
    /// Reads "cardId" and "installment" from the step.
    FinalizeViewModel(Step step, std::shared_ptr<APIClient> client, Persistence persistence,
                      PaymentContext paymentContext);

    /// Asks for the buyer's first name and the priced checkout at once. Each failure reaches
    /// `failureHandler` as it arrives; once both have answered, `successHandler` runs unless the
    /// checkout failed (a failed user request alone does not stop it). The checkout is priced for
    /// the step's card and option, or else those of the previous answer. The user answer sets
    /// the first name and stores "deviceTrusted" (both reset when it carries no payload). After
    /// this model is gone the answers store nothing, yet the handlers still run.
    void load(std::function<void()> successHandler, FailureHandler failureHandler);

    /// What the step asks to price.
    const FinalizeArguments& argument() const { return argument_; }
    /// The last checkout answer; none before one arrived, or when it carried no payload.
    const std::optional<FinalizeInfo>& info() const { return info_; }
    /// The selected card charged the purchase amount in the answer's current option; none
    /// without a card or an option.
    const std::optional<PaymentInfo>& paymentInfo() const { return paymentInfo_; }
    const std::string& firstName() const { return firstName_; }

private:
    void setInfo(std::optional<FinalizeInfo> info);
    std::weak_ptr<FinalizeViewModel> weakSelf();

    FinalizeArguments argument_;
    std::optional<FinalizeInfo> info_;
    std::optional<PaymentInfo> paymentInfo_;
    std::string firstName_;
};

} // namespace tessaline
