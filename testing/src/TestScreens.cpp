/*
 * Swaps the registered screen builders for ones that make test coordinators, and records each
 * successful build. Each ScreenRegistration holds the builder it displaced and puts it back when
 * destroyed. The builders and TestScreens share one State, through which options reach new screens
 * and builds reach the test.
 */
#include "tessaline/testing/TestScreens.hpp"

#include <utility>

namespace tessaline::testing {

std::vector<ScreenKind> allScreenKinds() {
    return {ScreenKind::welcome,
            ScreenKind::onboarding,
            ScreenKind::inputPhone,
            ScreenKind::inputCode,
            ScreenKind::profile,
            ScreenKind::password,
            ScreenKind::addCard,
            ScreenKind::listCards,
            ScreenKind::trustDevice,
            ScreenKind::finalize,
            ScreenKind::finalizeConfirmation,
            ScreenKind::oneClick,
            ScreenKind::installments,
            ScreenKind::resetInputVerification,
            ScreenKind::webView};
}

// setBuilder returns the builder it replaces, which is what the destructor needs.
ScreenRegistration::ScreenRegistration(ScreenKind kind, ScreenBuilder builder)
    : kind_(kind), previous_(ScreenRegistry::setBuilder(kind, std::move(builder))) {}

ScreenRegistration::~ScreenRegistration() {
    ScreenRegistry::setBuilder(kind_, std::move(previous_));
}

std::expected<std::shared_ptr<TestScreenCoordinator>, ErrorPtr>
TestScreenCoordinator::make(const Step& step, const Injector& injector,
                            std::optional<SlideUpScale> scale, TestScreenOptions options) {
    auto made = create<TestScreenCoordinator>(step, injector, scale);
    // Options are set after creation, so code that runs inside create() does not see them yet.
    if (made)
        (*made)->options_ = options;
    return made;
}

TestScreens::TestScreens(std::vector<ScreenKind> kinds, TestScreenOptions options)
    : state_(std::make_shared<State>(State{options, {}})) {
    for (auto kind : kinds) {
        // A weak pointer keeps a builder from prolonging the State's life. If it runs after the
        // State is gone, it still makes a screen, with default options and no record.
        std::weak_ptr<State> weakState = state_;
        registrations_.push_back(std::make_unique<ScreenRegistration>(
            kind,
            [kind, weakState](const Step& step, const Injector& injector,
                              std::optional<SlideUpScale> scale) -> ScreenResult {
                auto state = weakState.lock();
                auto made = TestScreenCoordinator::make(
                    step, injector, scale, state ? state->options : TestScreenOptions{});
                if (!made)
                    return std::unexpected(made.error());
                if (state)
                    state->builds.push_back({kind, step, scale, *made});
                return *made;
            }));
    }
}

// Affects later builds only, since each coordinator received its options when it was made.
void TestScreens::setOptions(TestScreenOptions options) {
    state_->options = options;
}

const std::vector<TestScreens::Build>& TestScreens::builds() const {
    return state_->builds;
}

// Null when nothing was built, and also when the latest coordinator has since been destroyed;
// earlier ones are not tried.
std::shared_ptr<TestScreenCoordinator> TestScreens::lastScreen() const {
    return state_->builds.empty() ? nullptr : state_->builds.back().coordinator.lock();
}

} // namespace tessaline::testing
