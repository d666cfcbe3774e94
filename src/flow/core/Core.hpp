#pragma once

#include "flow/core/CoreDelegate.hpp"
#include "flow/navigation/NavigationDelegate.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/networking/APIClient.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "foundation/records/PaymentContext.hpp"

#include <memory>
#include <string_view>

namespace tessaline {

class StepNavigator;

/// The per-payment core: the flow's dependencies for its screens (the purchase, the client and
/// the defaults store), its step navigator, and the relay of the flow's ends to its delegate,
/// the payment sheet. The navigator lives in a process-wide slot, the only way screens, handlers
/// and back controls reach it; with the slot empty they do nothing. One flow is up at a time: a
/// core made while the slot's flow is up keeps its navigator waiting until its sheet takes the
/// slot. Main thread only.
class Core final : public NavigationDelegate, public std::enable_shared_from_this<Core> {
public:
    /// Custom data under this key reading exactly "true" wipes the kit's stored identity and
    /// ends the host process when a payment sheet is made.
    static constexpr std::string_view clearDataKey = "_zembrio_pay_clear_data";

    /// Registers the purchase, the flow's own client over `client`'s transport (as
    /// std::shared_ptr<APIClient>) and the store, honours the clear-data switch (the process may
    /// end here), then makes a new navigator, whose delegate is this core, and puts it in the
    /// slot in place of the one there; while the slot's flow is up, the new navigator waits in
    /// this core instead (takeSlot()).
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
    // flow's result is that payment's outcome, and the flow's navigator is kept until then.
    void cancel() override;
    void finish() override;
    void abort(ErrorPtr error) override;
    void authorizePayment(const Payment& payment,
                          std::function<void(PaymentAuthorizationResult)> completion) override;
    /// False once a payment's authorization was asked for.
    bool canCancel() const override { return !authorizationAsked_; }

    /// The navigator this core made, while it lives: it leaves when a newer core's takes the
    /// slot. What the sheet embeds and drives, since the slot may hold another flow's.
    std::shared_ptr<StepNavigator> ownNavigator() const { return ownNavigator_.lock(); }
    /// Answers whether the slot holds this core's navigator, after putting it there when it
    /// waits and the slot's flow is no longer up (the navigator there is released).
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

    /// The running flow's navigator, or none.
    static std::shared_ptr<StepNavigator> navigator();
    /// Whether the slot's flow is up: its sheet is presented and not on its way out.
    static bool slotFlowIsUp();
    /// Puts a navigator in the slot (none empties it); the one it replaces is released after
    /// the slot holds the new one.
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
    std::weak_ptr<StepNavigator> ownNavigator_;
    bool authorizationAsked_ = false;
    // While the host is asked to authorize a payment, the flow stays, in the slot or not, until
    // it ends: the host may make a newer sheet before it answers.
    std::shared_ptr<StepNavigator> awaitingEnd_;
    // Made while another flow was up: kept here, out of that flow's way, until it takes the slot.
    std::shared_ptr<StepNavigator> waiting_;
};

} // namespace tessaline
