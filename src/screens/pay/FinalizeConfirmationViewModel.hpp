#pragma once

#include "foundation/records/PaymentInfo.hpp"
#include "screens/pay/PaymentMaker.hpp"

#include <memory>
#include <optional>

namespace tessaline {

/// What the payment password confirmation pays: the payment that the server sent back for the
/// buyer's password.
struct FinalizeConfirmationArguments {
    PaymentInfo paymentInfo;
};

/// The payment password confirmation's model: reads the payment from its step's "paymentInfo"
/// once, and posts it with the password (PaymentMaker). Main thread only.
class FinalizeConfirmationViewModel : public PaymentMaker {
public:
    /// A missing or undecodable "paymentInfo" leaves no arguments; it is reported only when the
    /// buyer pays.
    FinalizeConfirmationViewModel(Step step, std::shared_ptr<APIClient> client,
                                  Persistence persistence, PaymentContext paymentContext);

    const std::optional<FinalizeConfirmationArguments>& arguments() const { return arguments_; }

private:
    std::optional<FinalizeConfirmationArguments> arguments_;
};

} // namespace tessaline
