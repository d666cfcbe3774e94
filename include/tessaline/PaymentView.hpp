#pragma once

#include <tessaline/Export.hpp>

#include <tessaline/platform/ui/Geometry.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// What the host implements to hear that a person tapped a payment widget that starts a flow.
/// The kit has recorded the widget's step by then: a PaymentViewController made and presented
/// now starts there. The kit holds it weakly.
class TESSALINE_EXPORT PaymentViewDelegate {
public:
    virtual ~PaymentViewDelegate() = default;

    virtual void paymentViewDidRequestToStartFlow() = 0;
};

/// The kit's piece of the host's own screen: the payment widgets the server offers for the
/// purchase, in its order, with a loading state while they load and an error state with a
/// try-again button when the load fails. At most 228 points high unless the host requires
/// otherwise. Owned by the host; the kit holds it weakly. Main thread only.
class TESSALINE_EXPORT PaymentView : public platform::ui::View {
public:
    static std::shared_ptr<PaymentView> create(platform::ui::Rect frame = {});

    /// Loads the widgets for the purchase recorded last, and from then on tells `delegate` (held
    /// weakly) when a widget is tapped. Call after ZembrioPay::start and ZembrioPay::setupPayment;
    /// before either, the process stops. Each call starts afresh and replaces the delegate. The
    /// widgets load again each time a PaymentViewController is released.
    void setup(const std::shared_ptr<PaymentViewDelegate>& delegate);

    /// Shows fixed sample widgets instead, for a preview without a server.
    void prepareForInterfaceBuilder();

    struct Token;
    /// Use create().
    PaymentView(platform::ui::Rect frame, const Token&);

    /// The widgets view inside: declared here, defined and reached inside the kit only, so its
    /// symbols stay hidden in the kit's library.
    class [[gnu::visibility("hidden")]] ZembrioPayView;

private:
    void setup();

    std::shared_ptr<ZembrioPayView> view_;
};

} // namespace tessaline
