#pragma once

#include <memory>
#include <optional>
#include <string>

#include <tessaline/Configuration.hpp>
#include <tessaline/PaymentDelegate.hpp>

#include "sdk/PaymentContext.hpp"

namespace tessaline {

/// The started kit: one per process, kept until the process ends.
class ZembrioPayCore {
public:
    ZembrioPayCore(std::string marketplaceId, Configuration configuration);

    const std::string& marketplaceId() const { return marketplaceId_; }
    const Configuration& configuration() const { return configuration_; }

    std::shared_ptr<PaymentDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PaymentDelegate>& delegate) { delegate_ = delegate; }
    const std::optional<PaymentContext>& paymentContext() const { return paymentContext_; }
    void setPaymentContext(PaymentContext context) { paymentContext_ = std::move(context); }

    /// A call made before the kit was prepared: logs the error line and stops the process.
    [[noreturn]] static void abort();
    /// A call made before the kit was started: logs the warning line and returns.
    static void warning();

private:
    std::string marketplaceId_;
    Configuration configuration_;
    std::weak_ptr<PaymentDelegate> delegate_;
    std::optional<PaymentContext> paymentContext_;
};

namespace detail {
/// The kit's way to the facade's one instance.
struct FacadeAccess {
    /// The started core, or nullptr before start.
    static std::shared_ptr<ZembrioPayCore> core();
    static void resetForTesting();
};
} // namespace detail

} // namespace tessaline
