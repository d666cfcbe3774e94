/*
 * Checks three payment views on their own by comparing the driver's text dump of the view tree
 * with expected lines. Each test creates a view with owner_ as its delegate, puts it on a screen
 * through show(), and reads it back through dump(), in some cases after render() has moved it to
 * another state. Label and button texts come from Localization, while the order and indentation of
 * the lines check the layout, so a view that is added, moved or hidden makes a comparison fail. A
 * tap goes through the driver and ends in the owner's list of calls.
 */
#include "platform/ui/UITestSupport.hpp"
#include "support/DumpPart.hpp"

#include "screens/pay/FinalizeConfirmationViewConfiguration.hpp"
#include "screens/pay/FinalizeConfirmationViewFull.hpp"
#include "screens/pay/FinalizeConfirmationViewReduced.hpp"
#include "screens/pay/OneClickView.hpp"
#include "ui/components/Shakeable.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Screen.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::Application;
using platform::ui::ViewController;
using testsupport::joined;

// One object serves both delegate interfaces, so the same owner_ fits each of the three views.
// Calls are kept in order, and a password is stored as its bare text: the input "forgot" would
// look the same as a forgotten-password request.
class Owner : public FinalizeConfirmationDelegate, public OneClickViewDelegate {
public:
    void didInputPassword(const std::string& password) override { calls.push_back(password); }
    void didForgetPassword() override { calls.push_back("forgot"); }
    void didRequestToCancel() override { calls.push_back("cancel"); }
    std::vector<std::string> calls;
};

/// A view alone as a screen's root view on a 375×667 screen, with an owner that notes its calls.
class FinalizeConfirmationViewTest : public uitest::UITest {
protected:
    FinalizeConfirmationViewTest() { platform::ui::Screen::main().setBounds({0, 0, 375, 667}); }
    ~FinalizeConfirmationViewTest() override { Shakeable::resetForTesting(); }

    // The root is cleared before the view is swapped and set again afterwards, so the new view
    // comes in together with its controller. Running until idle finishes pending work before a
    // test dumps or taps.
    void show(std::shared_ptr<platform::ui::View> view) {
        Application::shared().setRootViewController(nullptr);
        screen_->setView(std::move(view));
        Application::shared().setRootViewController(screen_);
        time_.runUntilIdle();
    }
    std::string dump(const std::string& type) const {
        return testsupport::dumpPart(driver_.dump(), type);
    }

    std::shared_ptr<ViewController> screen_ = ViewController::create();
    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
    testing::UIDriver driver_;
};

TEST_F(FinalizeConfirmationViewTest, TheReducedLayoutShowsTheStatusLineInTheForgotButtonsPlace) {
    auto view =
        FinalizeConfirmationViewReduced::create(owner_, FinalizeConfirmationViewConfiguration());
    show(view);
    // Both states share these lines: the four empty digit boxes stay in place, and only the block
    // after them differs.
    const std::vector<std::string> top{
        "FinalizeConfirmationViewReduced",
        "  Label \"" + Localization::finalizeConfirmationTitle() + "\"",
        "  Label \"" + Localization::finalizeConfirmationBody() + "\"",
        "  HiddenDigitsInput",
        "    StackView",
        "      StackView",
        "        HiddenDigitView [empty]",
        "          View",
        "        HiddenDigitView [empty]",
        "          View",
        "        HiddenDigitView [empty]",
        "          View",
        "        HiddenDigitView [empty]",
        "          View",
    };
    auto entry = top;
    entry.push_back("  Button \"" + Localization::finalizeConfirmationSecondaryButtonTitle() +
                    "\"");
    EXPECT_EQ(dump("FinalizeConfirmationViewReduced"), joined(entry));

    view->render(FinalizeConfirmationViewState::submitting());
    auto paying = top;
    paying.insert(paying.end(),
                  {"  StatusView",
                   "    Label \"" + Localization::finalizeConfirmationPrimaryButtonLoading() + "\"",
                   "    Loading", "      ImageView [image=icoButtonLoading]"});
    EXPECT_EQ(dump("FinalizeConfirmationViewReduced"), joined(paying));

    // This request is not shown in the status line: the state hides the loading again and brings
    // back the button that submitting() had replaced.
    view->render(FinalizeConfirmationViewState::submittingForgotPassword());
    EXPECT_TRUE(view->loading()->isHidden());
    EXPECT_FALSE(view->forgotPasswordButton()->isHidden());
}

TEST_F(FinalizeConfirmationViewTest, TheFullLayoutPutsTheForgotButtonAboveThePrimaryOne) {
    auto view =
        FinalizeConfirmationViewFull::create(owner_, FinalizeConfirmationViewConfiguration());
    show(view);
    // No digit has been entered yet, so the primary button starts disabled, both in the dump and
    // in its own flag.
    EXPECT_EQ(dump("StackView"),
              joined({
                  "StackView",
                  "  Button \"" + Localization::finalizeConfirmationSecondaryButtonTitle() + "\"",
                  "  Button \"" + Localization::finalizeConfirmationPrimaryButtonTitle() +
                      "\" [disabled]",
              }));
    EXPECT_FALSE(view->button()->isEnabled());
}

TEST_F(FinalizeConfirmationViewTest, TheOneClickViewShowsTheCountdownsTextAboveTheCancelButton) {
    auto view = OneClickView::create(owner_);
    show(view);
    view->render(OneClickViewState::waiting("Pagando em instantes"));
    EXPECT_EQ(dump("OneClickView"),
              joined({
                  "OneClickView",
                  "  StackView",
                  "    StatusView",
                  "      Label \"Pagando em instantes\"",
                  "      Loading",
                  "        ImageView [image=ico_loading]",
                  "    Button \"" + Localization::oneClickCancelButtonTitle() + "\"",
              }));

    ASSERT_TRUE(driver_.tap(*view->cancelButton()));
    EXPECT_EQ(owner_->calls, std::vector<std::string>{"cancel"});
}

} // namespace
} // namespace tessaline
