#pragma once

#include "flow/base/StepViewModel.hpp"
#include "flow/base/ViewController.hpp"
#include "flow/navigation/Container.hpp"
#include "flow/navigation/Coordinator.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/networking/APIClient.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "foundation/records/PaymentContext.hpp"
#include "foundation/step/Step.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/Error.hpp>

#include <concepts>
#include <expected>
#include <memory>
#include <optional>
#include <utility>

namespace tessaline {

/// What every screen takes from the payment's injector: the client (registered as
/// std::shared_ptr<APIClient>), the store (Persistence) and the purchase (PaymentContext).
struct ScreenDependencies {
    std::shared_ptr<APIClient> client;
    Persistence persistence;
    PaymentContext paymentContext;

    /// Asks for the three in that order; fails with InjectionError::dependencyNotRegistered as
    /// soon as one is missing, keeping none of them.
    static std::expected<ScreenDependencies, ErrorPtr> resolve(const Injector& injector);
};

/// What every screen coordinator shares, whatever its screen's classes: the step that opened
/// the screen, the payment's client, store and purchase, and the close control with its
/// leave-flow dialog for screens that cannot be left backwards.
class NavigatableCoordinatorBase : public Coordinator, public Container {
public:
    const Step& step() const override { return step_; }
    const PaymentContext& paymentContext() const override { return paymentContext_; }
    const std::shared_ptr<APIClient>& client() const { return client_; }
    const Persistence& persistence() const { return persistence_; }
    /// Whether the screen may be left backwards; no unless a screen says so.
    bool canHaveBackNavigation() const override { return false; }

    /// Called before the screen is pushed; `hasParent` when a screen asked for it over a
    /// non-empty stack. With a way back the screen gets the swipe and the bar's back arrow;
    /// without, a close button that opens the leave-flow dialog.
    void configure(bool hasParent);
    /// The close button's action: the leave-flow dialog, whose primary button (and its own close
    /// button) stays and whose secondary button tells every coordinator of the flow that the
    /// buyer left, reports the cancellation to this screen's flow and closes the dialog. The
    /// dialog is answered once. Nothing while the buyer cannot act (Coordinator::buyerCanAct()),
    /// nor once the flow may no longer end as canceled (the host was asked to authorize a
    /// payment).
    void closeButtonTouched();

protected:
    NavigatableCoordinatorBase(Step step, ScreenDependencies dependencies,
                               std::optional<SlideUpScale> scale,
                               std::shared_ptr<ViewControllerBase> viewController);

    /// Makes this coordinator the controller's navigator, dialog presenter, height provider and
    /// height changer (all weak links).
    void linkViewController();

private:
    void answerLeaveDialog(bool leave);

    Step step_;
    PaymentContext paymentContext_;
    std::shared_ptr<APIClient> client_;
    Persistence persistence_;
    // The leave-flow dialog, while this coordinator keeps it.
    std::weak_ptr<Coordinator> leaveDialog_;
};

/// The coordinator of one flow screen: built from a step and the payment's injector, it makes
/// the screen's view model (M) and controller (V) and links the controller back to itself.
/// Screen coordinators derive from it, inherit its constructor and state their height and
/// whether they allow a way back.
template <class V, class M>
requires std::derived_from<M, StepViewModel> && std::derived_from<V, ViewController<M>>
class NavigatableCoordinator : public NavigatableCoordinatorBase {
public:
    using ViewControllerType = V;
    using ViewModelType = M;

    /// Use create().
    NavigatableCoordinator(const Step& step, const ScreenDependencies& dependencies,
                           std::optional<SlideUpScale> scale)
        : NavigatableCoordinatorBase(step, dependencies, scale, makeScreen(step, dependencies)) {}

    /// Builds the screen coordinator of class C (this class or a subclass); fails with
    /// InjectionError::dependencyNotRegistered, building nothing, when the injector lacks the
    /// client, the store or the purchase. `scale` is the sheet height in force.
    template <class C = NavigatableCoordinator>
    requires std::derived_from<C, NavigatableCoordinator>
    static std::expected<std::shared_ptr<C>, ErrorPtr>
    create(const Step& step, const Injector& injector, std::optional<SlideUpScale> scale) {
        auto dependencies = ScreenDependencies::resolve(injector);
        if (!dependencies)
            return std::unexpected(dependencies.error());
        auto coordinator = Coordinator::create<C>(step, *dependencies, scale);
        coordinator->linkViewController();
        return coordinator;
    }

    std::shared_ptr<V> viewController() const {
        return std::static_pointer_cast<V>(rootViewController());
    }
    std::shared_ptr<M> viewModel() const { return viewController()->viewModel(); }

private:
    static std::shared_ptr<V> makeScreen(const Step& step, const ScreenDependencies& dependencies) {
        auto viewModel = std::make_shared<M>(step, dependencies.client, dependencies.persistence,
                                             dependencies.paymentContext);
        return makeViewController<V>(std::move(viewModel));
    }
};

} // namespace tessaline
