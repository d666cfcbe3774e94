#pragma once

#include "flow/core/CoreDelegate.hpp"
#include "flow/navigation/NavigationDelegate.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/networking/APIClient.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "foundation/records/PaymentContext.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace tessaline {

class StepNavigator;

/// The per-payment core: the flow's dependencies for its screens (the purchase, the client and
/// the defaults store), its step navigator, and the relay of the flow's ends to its delegate,
/// the payment sheet. The core keeps its navigator, and so everything that waits in the flow,
/// for its whole life, whatever other cores do: screens, handlers and back controls reach their
/// own flow through their coordinator tree. A process-wide slot names the flow whose sheet is up
/// (one at a time): a core made while that flow is up leaves the slot to it until its own sheet
/// takes it. Main thread only.
class Core final : public NavigationDelegate, public std::enable_shared_from_this<Core> {
public:
    /// Custom data under this key reading exactly "true" wipes the kit's stored identity and
    /// ends the host process when a payment sheet is made.
    static constexpr std::string_view clearDataKey = "_zembrio_pay_clear_data";

    /// Registers the purchase, the flow's own client over `client`'s transport (as
    /// std::shared_ptr<APIClient>) and the store, honours the clear-data switch (the process may
    /// end here), then makes its navigator, whose delegate is this core, and puts it in the slot
    /// unless the slot's flow is up (takeSlot()).
    static std::shared_ptr<Core> create(PaymentContext paymentContext,
                                        std::shared_ptr<APIClient> client, Persistence persistence);
    /// Empties the slot only while it holds this core's own navigator: a newer flow's stays.
    ~Core() override;

    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    const std::shared_ptr<Injector>& injector() const { return injector_; }
    /// Receives the relayed ends while it lives; none until the sheet links itself.
    std::shared_ptr<CoreDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CoreDelegate> delegate) { delegate_ = std::move(delegate); }
    const PaymentContext& paymentContext() const { return paymentContext_; }

    // NavigationDelegate: each end goes unchanged to the delegate, or is dropped without one;
    // but once the delegate was asked to authorize a payment, a cancellation is dropped: the
    // flow's result is that payment's outcome.
    void cancel() override;
    void finish() override;
    void abort(ErrorPtr error) override;
    void authorizePayment(const Payment& payment,
                          std::function<void(PaymentAuthorizationResult)> completion) override;
    /// False once a payment's authorization was asked for.
    bool canCancel() const override { return !authorizationAsked_; }
    /// A success once the host has authorized the flow's payment; otherwise nothing, as for any
    /// sheet the host takes down.
    void sheetWasTakenDown() override;

    /// The navigator this core made and keeps: what the sheet embeds and drives, since the slot
    /// may hold another flow's.
    const std::shared_ptr<StepNavigator>& ownNavigator() const { return navigator_; }
    /// Answers whether the slot holds this core's navigator, after putting it there when the
    /// slot's flow is not up.
    bool takeSlot();
    /// Called as the flow starts: from now on its requests carry what the kit has stored for
    /// the flow that follows, whatever another client sets meanwhile: the checkout token (the
    /// checkout the last widgets load or flow opened) and the session of the purchase's buyer
    /// (none when the stored one is another buyer's). What the flow's own answers bring through
    /// its client replaces them (APIClient::sharingTransport()). With no checkout stored (a
    /// payment spent it) they carry the client's default, as before. Changes no store.
    void startFromStored();

    /// Makes `navigator` this core's own and puts it in the slot (a test's stand-in for the
    /// flow's navigator).
    void setOwnNavigatorForTesting(std::shared_ptr<StepNavigator> navigator);

    /// The slot's navigator: the flow whose sheet is up, else the last one put there, or none.
    /// It routes nothing: screens reach their own flow.
    static std::shared_ptr<StepNavigator> navigator();
    /// Whether the slot's flow is up: its sheet is presented and not on its way out.
    static bool slotFlowIsUp();
    /// Puts a navigator in the slot (none empties it); the one it replaces is let go after the
    /// slot holds the new one.
    static void setNavigator(std::shared_ptr<StepNavigator> navigator);

    struct Token;
    /// Use create().
    Core(const Token&, PaymentContext paymentContext, std::shared_ptr<APIClient> client,
         Persistence persistence);

private:
    static void clearDataIfNeeded(const PaymentRequest& paymentRequest,
                                  const Persistence& persistence);

    std::shared_ptr<Injector> injector_;
    std::weak_ptr<CoreDelegate> delegate_;
    PaymentContext paymentContext_;
    std::shared_ptr<StepNavigator> navigator_;
    bool authorizationAsked_ = false;
    // The host's answer to the payment's authorization, once it came: the first one counts.
    std::optional<PaymentAuthorizationResult::Kind> answer_;
};

} // namespace tessaline
