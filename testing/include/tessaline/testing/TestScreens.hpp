#pragma once

// Stand-in flow screens for the step navigator's module map, so that a flow can be shown before
// its real screens exist. Needs the kit's source tree on the include path (the kit's tests).

#include "flow/base/StepViewModel.hpp"
#include "flow/base/ViewController.hpp"
#include "flow/navigation/NavigatableCoordinator.hpp"
#include "flow/navigation/ScreenRegistry.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/step/Step.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/Error.hpp>

#include <expected>
#include <memory>
#include <optional>
#include <vector>

namespace tessaline::testing {

/// Every screen the module map can open.
std::vector<ScreenKind> allScreenKinds();

/// Puts a builder in place for one screen while it lives, then puts back the one it replaced.
class ScreenRegistration {
public:
    ScreenRegistration(ScreenKind kind, ScreenBuilder builder);
    ~ScreenRegistration();

    ScreenRegistration(const ScreenRegistration&) = delete;
    ScreenRegistration& operator=(const ScreenRegistration&) = delete;

private:
    ScreenKind kind_;
    ScreenBuilder previous_;
};

class TestViewModel : public StepViewModel {
public:
    using StepViewModel::StepViewModel;
};

class TestViewController : public ViewController<TestViewModel> {
public:
    using ViewController::ViewController;
};

/// How a test screen behaves in the flow.
struct TestScreenOptions {
    PreferredScale preferredScale = PreferredScale::flexible();
    bool canHaveBackNavigation = false;
};

/// A plain flow screen: a controller and view model that add nothing, with the height and way
/// back the test chooses.
class TestScreenCoordinator : public NavigatableCoordinator<TestViewController, TestViewModel> {
public:
    using NavigatableCoordinator::NavigatableCoordinator;

    /// Fails with InjectionError::dependencyNotRegistered as every screen does.
    static std::expected<std::shared_ptr<TestScreenCoordinator>, ErrorPtr>
    make(const Step& step, const Injector& injector, std::optional<SlideUpScale> scale,
         TestScreenOptions options = {});

    PreferredScale preferredScale() const override { return options_.preferredScale; }
    bool canHaveBackNavigation() const override { return options_.canHaveBackNavigation; }

private:
    TestScreenOptions options_;
};

/// Test screens in place of the given screens while it lives; notes every screen built.
class TestScreens {
public:
    struct Build {
        ScreenKind kind;
        Step step;
        /// The height the screen was given.
        std::optional<SlideUpScale> scale;
        std::weak_ptr<TestScreenCoordinator> coordinator;
    };

    explicit TestScreens(std::vector<ScreenKind> kinds = allScreenKinds(),
                         TestScreenOptions options = {});

    /// For the screens built from now on.
    void setOptions(TestScreenOptions options);
    const std::vector<Build>& builds() const;
    /// The screen built last, while it lives.
    std::shared_ptr<TestScreenCoordinator> lastScreen() const;

private:
    struct State {
        TestScreenOptions options;
        std::vector<Build> builds;
    };
    std::shared_ptr<State> state_;
    std::vector<std::unique_ptr<ScreenRegistration>> registrations_;
};

} // namespace tessaline::testing
