#include "flow/navigation/StepNavigator.hpp"

#include "flow/handlers/AbortHandler.hpp"
#include "flow/handlers/FinishHandler.hpp"
#include "flow/handlers/LogoutHandler.hpp"
#include "flow/handlers/MainHandler.hpp"
#include "flow/navigation/ContextNavigator.hpp"
#include "flow/navigation/NavigatableCoordinator.hpp"
#include "flow/navigation/NavigationError.hpp"
#include "flow/navigation/SlidableNavigationController.hpp"
#include "foundation/logger/Log.hpp"
#include "foundation/step/StepContextualizable.hpp"
#include "ui/navigation/NavigationController+PushAsPop.hpp"

#include <tessaline/platform/ui/Image.hpp>

namespace tessaline {

namespace {
/// The flags any displayed step may carry; each is on only for the exact text "true".
struct DefaultArguments {
    bool shouldAnimateBack = false;
    bool clearTop = false;

    static DefaultArguments fromStepContext(const StepContext& context) {
        return DefaultArguments{
            .shouldAnimateBack =
                tessaline::fromStepContext<bool>(context, "shouldAnimateback").value_or(false),
            .clearTop = tessaline::fromStepContext<bool>(context, "clearTop").value_or(false),
        };
    }
};

/// A module's navigator, as the two operations the navigator asks of it.
struct ModuleRoute {
    ScreenChoiceResult (*choose)(const Step&);
    ScreenResult (*navigate)(const Step&, const Injector&, const ScaleProvider&);
};

template <ContextNavigator N> constexpr ModuleRoute routeTo() {
    return {&N::choose, &N::navigate};
}

// The one map from modules to their navigators, so that asking whether a step has a screen and
// building it cannot disagree; none for the modules without screens.
std::optional<ModuleRoute> route(Module module) {
    switch (module) {
    case Module::welcome:
    case Module::login:
        return routeTo<LoginContextNavigator>();
    case Module::validation:
        return routeTo<ValidationContextNavigator>();
    case Module::profile:
        return routeTo<ProfileContextNavigator>();
    case Module::pin:
        return routeTo<PasswordContextNavigator>();
    case Module::card:
        return routeTo<CardContextNavigator>();
    case Module::device:
        return routeTo<TrustDeviceContextNavigator>();
    case Module::finalize:
        return routeTo<FinalizeContextNavigator>();
    case Module::installments:
        return routeTo<InstallmentsContextNavigator>();
    case Module::reset:
        return routeTo<ResetContextNavigator>();
    case Module::terms:
    case Module::privacy:
    case Module::help:
    case Module::webview:
        return routeTo<WebViewContextNavigator>();
    case Module::main:
    case Module::finish:
    case Module::abort:
    case Module::logout:
    case Module::unknown:
        break;
    }
    return std::nullopt;
}
} // namespace

StepNavigator::StepNavigator(std::weak_ptr<NavigationDelegate> delegate,
                             std::shared_ptr<Injector> injector)
    : navigationCoordinator_(NavigationCoordinator::create(SlidableNavigationController::create())),
      injector_(std::move(injector)), delegate_(std::move(delegate)) {
    navigationCoordinator_->makeSheetRoot(*this);
}

StepNavigator::~StepNavigator() {
    // The tree may outlive its flow for a moment: from now on it reaches none.
    navigationCoordinator_->navigator_ = nullptr;
    navigationCoordinator_->popToRoot(false);
}

bool StepNavigator::isUp() const {
    const auto* sheet = navigationCoordinator_->navigationController()->parent();
    return sheet && sheet->presentingViewController() && !sheet->isBeingDismissed();
}

void StepNavigator::navigate(const Step& step, std::shared_ptr<Navigatable> from, bool animated) {
    auto presenter = navigationCoordinator_->sheetPresenter();
    if (presenter->buyerLeft())
        return;
    // The handlers' other steps send a request or show their message in turn themselves.
    const bool moves = step.module == Module::finish || route(step.module).has_value();
    if (!moves || !presenter->holdsSteps()) {
        follow(step, std::move(from), animated);
        return;
    }
    std::weak_ptr<StepNavigator> weakSelf = weak_from_this();
    std::weak_ptr<Navigatable> weakFrom = from;
    presenter->whenUncovered(std::dynamic_pointer_cast<Coordinator>(from),
                             [weakSelf, weakFrom, hadFrom = from != nullptr, step, animated] {
                                 auto self = weakSelf.lock();
                                 auto from = weakFrom.lock();
                                 if (self && (from || !hadFrom))
                                     self->follow(step, std::move(from), animated);
                             });
}

void StepNavigator::follow(const Step& step, std::shared_ptr<Navigatable> from, bool animated) {
    auto presenter = navigationCoordinator_->sheetPresenter();
    const bool takenDown = presenter->isTakenDown();
    // Nothing of the flow goes on on a sheet the host takes down: a step that needs it (a
    // screen, or a request that leads to one) is the flow's end.
    if (takenDown && step.module != Module::finish && step.module != Module::abort) {
        presenter->buyerDidLeave();
        if (auto receiver = delegate())
            receiver->sheetWasTakenDown();
        return;
    }
    switch (step.module) {
    case Module::main:
        MainHandler::shared().main(step, std::move(from), injector_, delegate());
        return;
    case Module::finish:
        FinishHandler::finish(step, std::move(from), delegate());
        return;
    case Module::abort:
        // Its message belongs to the sheet, not to the screen that asked, which may leave.
        AbortHandler::abort(step, delegate(),
                            from && !takenDown ? navigationCoordinator_ : nullptr);
        return;
    case Module::logout:
        LogoutHandler::shared().logout(step, delegate(), injector_, weak_from_this());
        return;
    default:
        navigateToDisplayable(step, std::move(from), animated);
        return;
    }
}

void StepNavigator::navigateToDisplayable(const Step& step, std::shared_ptr<Navigatable> from,
                                          bool animated) {
    // Nothing may change for it: not the bar, the stack, nor the transition of the next change.
    // The context stays out of the line: it may carry personal data.
    if (hasLeftTheFlow(from)) {
        kitLog().debug([&] {
            std::string line = "Ignored a step (module " + std::string(toString(step.module));
            if (step.endpoint)
                line += ", endpoint " + *step.endpoint;
            return line + "): the screen that asked for it has left the flow.";
        });
        return;
    }
    configureNavigation();
    const auto arguments = DefaultArguments::fromStepContext(step.context);

    // A screen coordinator that asks tells the height; otherwise the sheet does.
    std::shared_ptr<ScaleProvider> scaleProvider = std::dynamic_pointer_cast<ScaleProvider>(from);
    if (!scaleProvider)
        scaleProvider = navigationCoordinator_;
    auto built = coordinator(step, *scaleProvider);
    if (!built) {
        if (auto receiver = delegate())
            receiver->abort(built.error());
        return;
    }
    auto screen = std::move(*built);

    auto& navigation = *navigationCoordinator_->navigationController();
    const bool stackIsEmpty = navigation.viewControllers().empty();
    // A new root has nothing behind it: it gets the close button, never a back arrow.
    const bool hasParent = !arguments.clearTop && from && !stackIsEmpty &&
                           std::dynamic_pointer_cast<Coordinator>(from) != nullptr;
    screen->configure(hasParent);

    if (arguments.shouldAnimateBack) {
        setPushAsPopAnimation(navigation);
        animated = false;
    }
    if (arguments.clearTop) {
        navigationCoordinator_->changeRoot(std::move(screen), animated);
        return;
    }
    if (from && !stackIsEmpty) {
        from->push(Presentable(std::move(screen)), animated);
        return;
    }
    navigationCoordinator_->push(std::move(screen), nullptr, animated, {});
}

bool StepNavigator::hasLeftTheFlow(const std::shared_ptr<Navigatable>& from) const {
    auto node = std::dynamic_pointer_cast<Coordinator>(from);
    if (!node || navigationCoordinator_->navigationController()->viewControllers().empty())
        return false;
    // A popped screen's coordinator has lost its parent link; one of another flow climbs to
    // that flow's root.
    while (node && node != navigationCoordinator_)
        node = node->parentCoordinator();
    return !node;
}

ScreenResult StepNavigator::coordinator(const Step& step,
                                        const ScaleProvider& scaleProvider) const {
    const auto navigator = route(step.module);
    if (!navigator)
        return std::unexpected(NavigationError::unknownModule());
    return navigator->navigate(step, *injector_, scaleProvider);
}

bool StepNavigator::canBuild(const Step& step) const {
    const auto navigator = route(step.module);
    if (!navigator)
        return false;
    const auto choice = navigator->choose(step);
    return choice && ScreenRegistry::builder(choice->kind) != nullptr;
}

void StepNavigator::configureNavigation() {
    auto& bar = navigationCoordinator_->navigationController()->navigationBar();
    bar.setBackgroundImage(platform::ui::Image::make());
    bar.setShadowImage(platform::ui::Image::make());
    bar.setTranslucent(true);
}

} // namespace tessaline
