#pragma once

#include <tessaline/Export.hpp>

#include <memory>
#include <optional>
#include <string>

#include <tessaline/Configuration.hpp>
#include <tessaline/Offer.hpp>
#include <tessaline/PaymentDelegate.hpp>
#include <tessaline/PaymentRequest.hpp>
#include <tessaline/ZembrioPayLogger.hpp>

namespace tessaline {

/// The host's way into the kit. Main thread only.
class TESSALINE_EXPORT ZembrioPay {
public:
    /// Starts the kit once; a second call only logs a warning. An identifier that cannot travel
    /// as a header value (it holds a control character) starts nothing and logs an error.
    static void start(const std::string& marketplaceId,
                      Configuration configuration = Configuration::defaultConfiguration());

    /// Records the purchase and the host's delegate (held weakly). Stops the process when the kit
    /// was not started.
    static void setupPayment(std::shared_ptr<PaymentRequest> paymentRequest,
                             const std::shared_ptr<PaymentDelegate>& delegate);

    /// Always true.
    static bool hasSetPaymentAccount(const std::optional<std::string>& externalUserIdententifier);

    /// The payment server's offer text once it has arrived; none before start (with a warning).
    static std::optional<Offer> offer();

    /// Works at any time, also before start.
    static void setLogLevel(ZembrioPayLogger::Level level);
};

} // namespace tessaline
