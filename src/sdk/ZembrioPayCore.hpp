#pragma once

#include <memory>
#include <optional>
#include <string>

#include <tessaline/Configuration.hpp>
#include <tessaline/Offer.hpp>
#include <tessaline/PaymentDelegate.hpp>
#include <tessaline/PaymentView.hpp>

#include "foundation/networking/APIClient.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "foundation/records/PaymentContext.hpp"
#include "foundation/step/Step.hpp"

namespace tessaline {

/// The started kit: one per process, kept until the process ends. It owns the payment server's
/// one client with its fixed headers and the defaults store, remembers where the next payment
/// flow starts and keeps the offer text. Main thread only.
class ZembrioPayCore : public std::enable_shared_from_this<ZembrioPayCore> {
public:
    /// Starts the kit: registers analytics, builds the client for the configured server, opens
    /// the defaults store, logs "Sdk Initialized" and starts loading the offer text.
    static std::shared_ptr<ZembrioPayCore> create(std::string marketplaceId,
                                                  Configuration configuration);

    const std::string& marketplaceId() const { return marketplaceId_; }
    const Configuration& configuration() const { return configuration_; }

    /// Where the next payment flow starts: module main until a widget is tapped.
    const Step& next() const { return next_; }
    void setNext(Step next) { next_ = std::move(next); }
    const std::shared_ptr<APIClient>& client() const { return client_; }
    /// The "defaults.data" store.
    const Persistence& persistence() const { return persistence_; }

    std::shared_ptr<PaymentDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PaymentDelegate>& delegate) { delegate_ = delegate; }
    const std::optional<PaymentContext>& paymentContext() const { return paymentContext_; }
    void setPaymentContext(PaymentContext context) { paymentContext_ = std::move(context); }

    /// Links the payment view to a new view model over this core's client, store and purchase,
    /// whose taps go to `delegate` (held weakly), loads its widgets and keeps the payment view
    /// (weakly) as the one to reload when a payment flow ends. Without a recorded purchase the
    /// process stops.
    void setup(const std::shared_ptr<PaymentView>& paymentView,
               const std::shared_ptr<PaymentViewDelegate>& delegate);
    /// The payment view set up last, while the host keeps it.
    std::shared_ptr<PaymentView> view() const { return view_.lock(); }

    /// The offer text once it has arrived; every read is counted as an analytics event.
    std::optional<Offer> offer() const;

    /// The payment server's base address for an environment.
    static platform::URL baseURL(const Configuration::Environment& environment);

    /// A call made before the kit was prepared: logs the error line and stops the process with
    /// the same text.
    [[noreturn]] static void abort();
    /// A call made before the kit was started: logs the warning line and returns.
    static void warning();

    /// Use create().
    ZembrioPayCore(std::string marketplaceId, Configuration configuration);

private:
    void loadOffer();

    std::string marketplaceId_;
    Configuration configuration_;
    Step next_;
    std::shared_ptr<APIClient> client_;
    Persistence persistence_;
    std::weak_ptr<PaymentDelegate> delegate_;
    std::optional<PaymentContext> paymentContext_;
    std::weak_ptr<PaymentView> view_;
    std::optional<Offer> internalOffer_;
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
