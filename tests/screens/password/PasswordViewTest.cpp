/*
 * Tests the two password layouts alone, without a navigator, a network client or a view model.
 * Each layout becomes the root view of a screen, and one Owner object serves as both its delegate
 * and its datasource. Digits go in by the device keyboard or by the layout's own keypad, and each
 * submission raises the Owner's counter. The tests advance the clock or render a state themselves
 * to pin when the counter may change.
 */
#include "platform/ui/UITestSupport.hpp"
#include "ui/components/KeypadTestSupport.hpp"

#include "foundation/errors/InternalError.hpp"
#include "screens/password/PasswordViewFull.hpp"
#include "screens/password/PasswordViewReduced.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Screen.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <string>

namespace tessaline {
namespace {

using platform::ui::Application;
using platform::ui::ViewController;

class Owner : public PasswordDelegate, public PasswordViewDatasource {
public:
    void userDidFinishRegistering() override { ++submissions; }
    bool isConfirmation() const override { return confirmation; }

    int submissions = 0;
    // Read on each call of isConfirmation(), so a test can turn the view's owner into a first
    // entry while a submission is waiting.
    bool confirmation = true;
};

/// A layout alone as a screen's root view, with an owner that counts its submissions.
class PasswordViewTest : public uitest::UITest {
public:
    // Fixed before any view is created, so every layout is shown at the same size.
    PasswordViewTest() { platform::ui::Screen::main().setBounds({0, 0, 375, 667}); }
    ~PasswordViewTest() override { Shakeable::resetForTesting(); }

    template <class Layout> std::shared_ptr<Layout> show() {
        std::shared_ptr<Layout> view;
        // Must be if constexpr: the two create() calls give different view types, and with a plain
        // if the assignment in the other branch would not compile.
        if constexpr (std::is_same_v<Layout, PasswordViewFull>)
            view =
                PasswordViewFull::create(RegisterPasswordConfirmationViewConfiguration(), owner_);
        else
            view = PasswordViewReduced::create(
                std::make_shared<ResetPasswordConfirmationViewConfiguration>(), owner_);
        view->setDatasource(owner_);
        // The newest view shows on the window.
        Application::shared().setRootViewController(nullptr);
        screen_->setView(view);
        Application::shared().setRootViewController(screen_);
        time_.runUntilIdle();
        // Puts the focus on the input, so that type() and backspace() act on it.
        EXPECT_TRUE(driver_.tap(*view->passwordInput()));
        return view;
    }
    void type(const std::string& digits) {
        for (char digit : digits)
            ASSERT_TRUE(driver_.type(std::string(1, digit)));
    }
    void press(const std::string& digits) {
        for (char digit : digits)
            ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::value(digit - '0')));
    }

    std::shared_ptr<ViewController> screen_ = ViewController::create();
    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
    testing::UIDriver driver_;
};

TEST_F(PasswordViewTest, TheFullLayoutGoesOnATenthOfASecondAfterTheFourthDigit) {
    auto view = show<PasswordViewFull>();
    type("481");
    EXPECT_FALSE(view->button()->isEnabled());
    type("7");
    EXPECT_TRUE(view->button()->isEnabled());
    // 0.09 s is just short of the delay; the further 0.01 s completes the 0.1 s and must bring
    // exactly one submission.
    time_.advance(0.09);
    EXPECT_EQ(owner_->submissions, 0);
    time_.advance(0.01);
    EXPECT_EQ(owner_->submissions, 1);
    EXPECT_FALSE(driver_.firstResponder()) << "editing ended first";
}

TEST_F(PasswordViewTest, TheFullLayoutsDelayedSubmissionIsDroppedWhenNothingIsLeftToSend) {
    struct Case {
        const char* name;
        // The view is passed as a reference to the shared pointer, so a case can let go of the
        // test's own copy.
        std::function<void(PasswordViewTest&, std::shared_ptr<PasswordViewFull>&)> meanwhile;
        int submissions;
    };
    const std::vector<Case> cases{
        {"the view has gone",
         [](auto& t, auto& view) {
             // The view is held by the window's root, by screen_ and by the test's pointer. All
             // three are released, as any one left would keep the view alive when the delay ends.
             Application::shared().setRootViewController(nullptr);
             t.screen_ = ViewController::create();
             view.reset();
         },
         0},
        {"a digit was deleted", [](auto& t, auto&) { ASSERT_TRUE(t.driver_.backspace()); }, 0},
        {"the button sent it and the confirmation loads",
         [](auto& t, auto& view) {
             // The tap submits at once, so the expected 1 is the button's own submission; 2 would
             // mean the delayed one was sent as well.
             ASSERT_TRUE(t.driver_.tap(*view->button()));
             view->render(PasswordViewState::pushing());
         },
         1},
        {"the button sent it and the first entry was taken",
         [](auto& t, auto& view) {
             t.owner_->confirmation = false;
             ASSERT_TRUE(t.driver_.tap(*view->button()));
             view->render(PasswordViewState::updating(nullptr));
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new owner starts each case with a count of 0 and with confirmation set back to true.
        owner_ = std::make_shared<Owner>();
        auto view = show<PasswordViewFull>();
        type("4817");
        c.meanwhile(*this, view);
        time_.advance(0.1);
        EXPECT_EQ(owner_->submissions, c.submissions);
    }
}

TEST_F(PasswordViewTest, TheReducedLayoutGoesOnWithTheFourthDigitAndItsDoneKeyWaitsForTheAnswer) {
    auto view = show<PasswordViewReduced>();
    press("481");
    EXPECT_FALSE(view->keyboard()->isDoneEnabled());
    press("7");
    // The clock has not been advanced since the fourth digit, so the reduced layout submits
    // without the full layout's delay.
    EXPECT_EQ(owner_->submissions, 1);
    EXPECT_TRUE(view->keyboard()->isDoneEnabled());

    view->render(PasswordViewState::pushing());
    ASSERT_TRUE(keypadtest::tapKey(driver_, KeyboardButtonType::done()));
    EXPECT_EQ(owner_->submissions, 1) << "the entry is on its way";

    view->render(PasswordViewState::error(InternalError::missingPayload()));
    EXPECT_TRUE(view->loading()->isHidden());
    EXPECT_EQ(view->passwordInput()->text(), "");
    // The error has emptied the input and ended the wait, so four new digits count as a fresh
    // entry and raise the total from 1 to 2.
    press("4817");
    EXPECT_EQ(owner_->submissions, 2);
}

} // namespace
} // namespace tessaline
