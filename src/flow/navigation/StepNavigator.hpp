#pragma once

#include "flow/navigation/Navigatable.hpp"
#include "flow/navigation/NavigationCoordinator.hpp"
#include "flow/navigation/NavigationDelegate.hpp"
#include "flow/navigation/ScreenRegistry.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/step/Step.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <memory>

namespace tessaline {

/// The flow engine of one payment: it owns the root of the coordinator tree (around the
/// sheet's navigation controller), whose coordinators' steps and ends come here, keeps the
/// sheet's presentation controller for the flow and reports the flow's ends to its delegate.
/// Nothing moves under what covers the sheet: a step that shows a screen or ends the flow waits
/// for the cover to go, and once the buyer has left no step goes on. Nothing moves on a sheet
/// the host takes down: such a step waits until the sheet has gone, where a screen's step ends
/// the flow and a finish or an abort reaches the host. Released, it pops the sheet to its bottom
/// screen. Make it with make_shared. Main thread only.
class StepNavigator : public std::enable_shared_from_this<StepNavigator> {
public:
    /// A new navigation controller wrapped in a new root coordinator; the delegate is held
    /// weakly.
    StepNavigator(std::weak_ptr<NavigationDelegate> delegate, std::shared_ptr<Injector> injector);
    virtual ~StepNavigator();

    StepNavigator(const StepNavigator&) = delete;
    StepNavigator& operator=(const StepNavigator&) = delete;

    const std::shared_ptr<NavigationCoordinator>& navigationCoordinator() const {
        return navigationCoordinator_;
    }
    const std::shared_ptr<Injector>& injector() const { return injector_; }
    /// The receiver of the flow's ends, while it lives.
    std::shared_ptr<NavigationDelegate> delegate() const { return delegate_.lock(); }
    /// The sheet's presentation controller, held weakly for the flow; scales are read through
    /// the root coordinator.
    const WeakScaler& scaler() const { return scaler_; }
    void setScaler(WeakScaler scaler) { scaler_ = std::move(scaler); }

    /// Whether its navigation controller is embedded in a sheet that is up: presented, and not
    /// on its way out.
    bool isUp() const;

    /// Follows a step asked for by `from` (none when no screen asks): main, finish, abort and
    /// logout go to their handlers, every other step is shown as a screen. A step that shows a
    /// screen, and a finish step, wait while anything covers the sheet or the host takes it
    /// down (dropped if `from` leaves the flow meanwhile); every step is dropped once the buyer
    /// has left. On a sheet taken down, a step that needs the sheet (a screen, main, logout)
    /// ends the flow (NavigationDelegate::sheetWasTakenDown()) and nothing goes on after it; an
    /// abort reaches the delegate without its message. An abort's message belongs to the sheet:
    /// it shows over whatever screen is in front.
    virtual void navigate(const Step& step, std::shared_ptr<Navigatable> from, bool animated);

    /// Shows the step's screen: pushed over the stack (through `from` when it asks over a
    /// non-empty stack), as the stack's new root when the step says "clearTop", or after a
    /// backwards animation when it says "shouldAnimateback". A screen that cannot be built
    /// aborts the flow with the reason and leaves the sheet as it was. A screen coordinator that
    /// has left this flow (an answer that came after its screen was popped) gets nothing: the
    /// step is dropped with a debug line.
    void navigateToDisplayable(const Step& step, std::shared_ptr<Navigatable> from, bool animated);
    /// The coordinator of the step's screen, given the sheet height `scaleProvider` tells.
    /// Fails with NavigationError::unknownModule for a module without screens,
    /// NavigationError::stepNotFoundInModule for an endpoint (or a screen) the module does not
    /// have, or the screen's own InjectionError.
    ScreenResult coordinator(const Step& step, const ScaleProvider& scaleProvider) const;
    /// Whether coordinator() would build a screen for the step: its module has screens, the
    /// module's navigator knows its endpoint and the registry holds that screen's builder, by
    /// the very decision coordinator() takes. Builds, shows and reports nothing; like building,
    /// it reads the kit's page addresses, which are fixed at their first read. Only building
    /// tells a screen whose dependencies are missing; the handlers' steps (main, finish, abort,
    /// logout) build none.
    bool canBuild(const Step& step) const;
    /// Makes the sheet's navigation bar transparent.
    void configureNavigation();

private:
    void follow(const Step& step, std::shared_ptr<Navigatable> from, bool animated);
    /// Whether `from` is a screen coordinator outside this flow's tree while the stack holds
    /// screens (on an empty stack the first screen is pushed whoever asks).
    bool hasLeftTheFlow(const std::shared_ptr<Navigatable>& from) const;

    std::shared_ptr<NavigationCoordinator> navigationCoordinator_;
    std::shared_ptr<Injector> injector_;
    std::weak_ptr<NavigationDelegate> delegate_;
    WeakScaler scaler_;
};

} // namespace tessaline
