/*
 * Follows an alert from presentation to dismissal, with UIDriver tapping and reading the screen
 * and a test clock moving the transitions along. The fixture installs a root controller and
 * prepares an alert with a message but no title; each test adds actions and then presents it from
 * the root. Closing takes clock time, so results are checked after time_ has been advanced.
 */
#include "UITestSupport.hpp"

#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>
#include <tessaline/testing/UIDriver.hpp>

namespace {

using namespace tessaline::platform::ui;
using tessaline::testing::UIDriver;

class AlertControllerTest : public uitest::UITest {
protected:
    // The tint goes on the alert's own view before presentation, and its buttons are expected to
    // pick it up from there.
    void SetUp() override {
        Application::shared().setRootViewController(root_);
        alert_->view()->setTintColor(Color(234 / 255.0, 44 / 255.0, 127 / 255.0, 1));
    }

    std::shared_ptr<ViewController> root_ = ViewController::create();
    AlertControllerPtr alert_ = AlertController::create(std::nullopt, "Sem conexão");
    UIDriver driver_;
};

TEST_F(AlertControllerTest, ActionHandlerRunsOnceAfterTheAlertIsGone) {
    int runs = 0;
    bool alertWasGone = false;
    alert_->addAction(
        AlertAction::create("OK", AlertAction::Style::defaultStyle, [&](AlertAction& action) {
            ++runs;
            EXPECT_EQ(action.title(), "OK");
            // Evaluated inside the handler, because checking after the fact could not show the
            // order. Driver, presenter and alert must each have let go by then.
            alertWasGone = !driver_.visibleAlert() && !root_->presentedViewController() &&
                           !alert_->presentingViewController();
        }));
    root_->present(alert_, true);
    time_.advance(kModalTransitionDuration);
    ASSERT_EQ(driver_.visibleAlert(), alert_);
    EXPECT_TRUE(root_->view()->isVisible()); // an alert leaves its presenter on screen

    EXPECT_TRUE(driver_.tapAlertAction("OK"));
    driver_.tapAlertAction("OK"); // a second tap while it closes
    EXPECT_EQ(runs, 0);
    time_.advance(kModalTransitionDuration);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(alertWasGone);
}

TEST_F(AlertControllerTest, ShowsMessageAndActionsWithTheViewsTint) {
    alert_->addAction(AlertAction::create("Cancelar", AlertAction::Style::cancel));
    auto disabled = AlertAction::create("Apagar", AlertAction::Style::destructive);
    disabled->setEnabled(false);
    alert_->addAction(disabled);
    root_->present(alert_, false);
    time_.runUntilIdle();

    ASSERT_TRUE(driver_.findText("Sem conexão"));
    auto cancel = std::dynamic_pointer_cast<Button>(driver_.findText("Cancelar"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->currentTitleColor(), Color(234 / 255.0, 44 / 255.0, 127 / 255.0, 1));
    // A disabled action's button takes the tap but does nothing.
    EXPECT_TRUE(driver_.tapAlertAction("Apagar"));
    time_.advance(1);
    EXPECT_EQ(driver_.visibleAlert(), alert_);
    // False means that no action has this title. True, as for the disabled "Apagar", says merely
    // that a button was tapped, not that its handler ran.
    EXPECT_FALSE(driver_.tapAlertAction("Sair"));
}

TEST_F(AlertControllerTest, ATitleAndAnActionChangedWhileShownAreWhatTheScreenShows) {
    int runs = 0;
    auto confirm = AlertAction::create("Confirmar", AlertAction::Style::defaultStyle,
                                       [&](AlertAction&) { ++runs; });
    alert_->setTitle("Ajuda");
    alert_->addAction(confirm);
    root_->present(alert_, false);
    time_.runUntilIdle();

    alert_->setTitle("Aguarde");
    confirm->setEnabled(false);
    const auto shown = driver_.dump();
    EXPECT_NE(shown.find("Label \"Aguarde\""), std::string::npos) << shown;
    // The old title must be gone from the dump, not just joined by the new one.
    EXPECT_EQ(shown.find("Ajuda"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Button \"Confirmar\" [disabled]"), std::string::npos) << shown;

    driver_.tapAlertAction("Confirmar");
    time_.advance(1);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(driver_.visibleAlert(), alert_);

    // Enabling the same action again makes the button work without presenting the alert anew.
    confirm->setEnabled(true);
    EXPECT_TRUE(driver_.tapAlertAction("Confirmar"));
    time_.advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(driver_.visibleAlert());
}

} // namespace
