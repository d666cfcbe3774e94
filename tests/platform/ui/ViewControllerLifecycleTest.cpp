#include "UITestSupport.hpp"

#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>

namespace {

using namespace tessaline::platform::ui;
using uitest::Log;
using uitest::Recording;
using uitest::take;

class LifecycleTest : public uitest::UITest {
protected:
    template <class T = ViewController, class... Args>
    std::shared_ptr<Recording<T>> make(std::string name, Args&&... args) {
        return std::make_shared<Recording<T>>(std::move(name), log_, std::forward<Args>(args)...);
    }
    std::function<void()> note(std::string what) {
        return [log = log_, what] { log->push_back(what); };
    }

    std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

TEST_F(LifecycleTest, ViewLoadsLazilyOnce) {
    auto controller = make("A");
    EXPECT_FALSE(controller->isViewLoaded());
    auto view = controller->view();
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(view->viewController(), controller.get());
    EXPECT_EQ(take(log_), (Log{"A.viewDidLoad"}));
}

TEST_F(LifecycleTest, LayoutCallbacksRunOnLayoutPasses) {
    struct Counting : ViewController {
        void viewWillLayoutSubviews() override { ++will; }
        void viewDidLayoutSubviews() override { ++did; }
        int will = 0;
        int did = 0;
    };
    auto controller = std::make_shared<Counting>();
    Application::shared().setRootViewController(controller);
    EXPECT_EQ(controller->will, 1);
    EXPECT_EQ(controller->did, 1);

    // A view on screen that needs layout gets one pass on the next turn of the main loop.
    controller->view()->setNeedsLayout();
    controller->view()->setNeedsLayout();
    EXPECT_EQ(controller->will, 1);
    time_.runUntilIdle();
    EXPECT_EQ(controller->will, 2);
    EXPECT_EQ(controller->did, 2);
}

TEST_F(LifecycleTest, OrderThroughPresentPushPopSetAndDismiss) {
    auto root = make("root");
    Application::shared().setRootViewController(root);
    EXPECT_EQ(take(log_),
              (Log{"root.viewDidLoad", "root.viewWillAppear()", "root.viewDidAppear()"}));

    auto b = make("B");
    auto nav = make<NavigationController>("nav", b);
    EXPECT_EQ(take(log_), (Log{"B.willMove(parent)", "B.didMove(parent)"}));

    // A presentation without animation ends on the next turn of the main loop.
    root->present(nav, false, note("presented"));
    EXPECT_EQ(take(log_), (Log{"nav.viewDidLoad", "nav.viewWillAppear()", "B.viewDidLoad",
                               "B.viewWillAppear()", "root.viewWillDisappear()"}));
    time_.runUntilIdle();
    EXPECT_EQ(take(log_), (Log{"nav.viewDidAppear()", "B.viewDidAppear()",
                               "root.viewDidDisappear()", "presented"}));
    EXPECT_EQ(root->presentedViewController(), nav);
    EXPECT_EQ(b->presentingViewController(), root.get()); // answered through B's parent

    auto c = make("C");
    nav->pushViewController(c, true);
    EXPECT_EQ(take(log_), (Log{"C.willMove(parent)", "B.viewWillDisappear(animated)",
                               "C.viewDidLoad", "C.viewWillAppear(animated)"}));
    time_.advance(NavigationController::kTransitionDuration - 0.01);
    EXPECT_TRUE(log_->empty());
    time_.advance(0.01);
    EXPECT_EQ(take(log_), (Log{"B.viewDidDisappear(animated)", "C.viewDidAppear(animated)",
                               "C.didMove(parent)"}));

    EXPECT_EQ(nav->popViewController(true), c);
    EXPECT_EQ(take(log_), (Log{"C.willMove(none)", "C.viewWillDisappear(animated)",
                               "B.viewWillAppear(animated)"}));
    EXPECT_EQ(c->navigationController(), nav.get()); // until the pop ends
    time_.advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(take(log_), (Log{"C.viewDidDisappear(animated)", "B.viewDidAppear(animated)",
                               "C.didMove(none)"}));
    EXPECT_EQ(c->parent(), nullptr);

    auto d = make("D");
    nav->setViewControllers({d}, false);
    EXPECT_EQ(take(log_), (Log{"B.willMove(none)", "D.willMove(parent)", "B.viewWillDisappear()",
                               "D.viewDidLoad", "D.viewWillAppear()", "B.viewDidDisappear()",
                               "D.viewDidAppear()", "B.didMove(none)", "D.didMove(parent)"}));

    d->dismiss(true, note("dismissed")); // climbs to the presented navigation controller
    EXPECT_EQ(take(log_), (Log{"nav.viewWillDisappear(animated)", "D.viewWillDisappear(animated)",
                               "root.viewWillAppear(animated)"}));
    time_.advance(kModalTransitionDuration);
    EXPECT_EQ(take(log_), (Log{"nav.viewDidDisappear(animated)", "D.viewDidDisappear(animated)",
                               "root.viewDidAppear(animated)", "dismissed"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(nav->presentingViewController(), nullptr);
}

TEST_F(LifecycleTest, ChildAddedToShownParentAppearsWithItsView) {
    auto root = make("root");
    Application::shared().setRootViewController(root);
    take(log_);

    auto child = make("child");
    root->addChild(child);
    root->view()->addSubview(child->view());
    child->didMove(root.get());
    EXPECT_EQ(take(log_),
              (Log{"child.willMove(parent)", "child.viewDidLoad", "child.viewWillAppear()",
                   "child.viewDidAppear()", "child.didMove(parent)"}));

    child->willMove(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParent();
    EXPECT_EQ(take(log_), (Log{"child.willMove(none)", "child.viewWillDisappear()",
                               "child.viewDidDisappear()", "child.didMove(none)"}));
}

TEST_F(LifecycleTest, OverCurrentContextKeepsThePresenterOnScreen) {
    auto root = make("root");
    Application::shared().setRootViewController(root);
    auto screen = make("screen");
    auto nav = make<NavigationController>("nav", screen);
    root->addChild(nav);
    root->view()->addSubview(nav->view());
    nav->didMove(root.get());
    take(log_);

    auto dialog = make("dialog");
    dialog->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    screen->present(dialog, true);
    time_.advance(kModalTransitionDuration);
    EXPECT_EQ(take(log_), (Log{"dialog.viewDidLoad", "dialog.viewWillAppear(animated)",
                               "dialog.viewDidAppear(animated)"}));
    EXPECT_TRUE(screen->view()->isVisible());
    // No controller defines the context, so the top of the hierarchy presents; every
    // controller below it sees the presentation.
    EXPECT_EQ(root->presentedViewController(), dialog);
    EXPECT_EQ(screen->presentedViewController(), dialog);
    EXPECT_EQ(dialog->presentingViewController(), root.get());

    // A second presentation while one is up is refused, and its completion never runs.
    bool ran = false;
    screen->present(make("other"), false, [&] { ran = true; });
    time_.runUntilIdle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(root->presentedViewController(), dialog);
}

/// The calls of one controller's appearance in the log, without its name.
Log appearanceCalls(const Log& log, const std::string& name) {
    Log calls;
    for (const auto& line : log)
        if (line.starts_with(name + ".view") && !line.starts_with(name + ".viewDidLoad"))
            calls.push_back(line.substr(name.size() + 1));
    return calls;
}

TEST_F(LifecycleTest, ATopArrivingWhileItsNavigationControllerIsPresentedAppearsWhenThatEnds) {
    auto root = make("root");
    Application::shared().setRootViewController(root);
    struct Case {
        const char* name;
        bool firstScreen; // whether the stack held a screen when the presentation began
        std::function<void(NavigationController&, ViewControllerPtr)> arrive;
    };
    const Case cases[] = {
        {"root of an empty stack", false,
         [](NavigationController& nav, ViewControllerPtr c) { nav.setViewControllers({c}, true); }},
        {"pushed, animated", true,
         [](NavigationController& nav, ViewControllerPtr c) { nav.pushViewController(c, true); }},
        {"pushed at once", true,
         [](NavigationController& nav, ViewControllerPtr c) { nav.pushViewController(c, false); }},
        {"replacing the stack", true,
         [](NavigationController& nav, ViewControllerPtr c) {
             nav.setViewControllers({c}, false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = make("B");
        auto nav = c.firstScreen ? make<NavigationController>("nav", b)
                                 : make<NavigationController>("nav");
        root->present(nav, true);
        time_.advance(0.1); // the presentation slides up
        auto arriving = make("C");
        c.arrive(*nav, arriving);
        EXPECT_EQ(appearanceCalls(*log_, "C"), Log{});

        time_.advance(kModalTransitionDuration - 0.1);
        EXPECT_EQ(nav->appearance(), ViewController::Appearance::appeared);
        EXPECT_EQ(appearanceCalls(*log_, "C"),
                  (Log{"viewWillAppear(animated)", "viewDidAppear(animated)"}));
        EXPECT_EQ(arriving->appearance(), ViewController::Appearance::appeared);
        EXPECT_EQ(b->appearance(), ViewController::Appearance::disappeared);
        if (c.firstScreen) {
            const auto calls = appearanceCalls(*log_, "B");
            ASSERT_EQ(calls.size(), 3u);
            EXPECT_EQ(calls[0], "viewWillAppear(animated)");
            EXPECT_TRUE(calls[1].starts_with("viewWillDisappear"));
            EXPECT_TRUE(calls[2].starts_with("viewDidDisappear"));
        }
        time_.advance(1); // any stack change ends
        EXPECT_EQ(appearanceCalls(take(log_), "C"),
                  (Log{"viewWillAppear(animated)", "viewDidAppear(animated)"}))
            << "once";

        root->dismiss(false);
        time_.runUntilIdle();
        take(log_);
    }
}

TEST_F(LifecycleTest, ATopPoppedBeforeItsNavigationControllersPresentationEndsNeverAppears) {
    auto root = make("root");
    Application::shared().setRootViewController(root);
    auto b = make("B");
    auto nav = make<NavigationController>("nav", b);
    root->present(nav, true);
    time_.advance(0.1);

    auto gone = make("C");
    nav->pushViewController(gone, true);
    time_.advance(0.1);
    nav->popViewController(true);
    time_.advance(1);

    const auto log = take(log_);
    EXPECT_EQ(appearanceCalls(log, "C"), Log{});
    EXPECT_EQ(gone->appearance(), ViewController::Appearance::disappeared);
    EXPECT_EQ(b->appearance(), ViewController::Appearance::appeared) << "the top again";
    const auto calls = appearanceCalls(log, "B");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "viewDidAppear(animated)");
}

} // namespace
