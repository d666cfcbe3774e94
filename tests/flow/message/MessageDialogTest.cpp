/*
 * Checks the message dialog that a screen opens over the sheet: its look, the buttons it offers,
 * and what tapping or closing does. A test hands presentMessage a set of texts and two actions,
 * then moves the clock past the transition before it looks for the dialog. The actions only add a
 * word to events_, so that list tells which of them ran and how often. The screen's coordinator
 * keeps the dialog's coordinator, and dialog() returning null shows that it was let go.
 */
#include "support/SheetTestSupport.hpp"

#include "flow/message/MessageCoordinator.hpp"
#include "flow/message/MessageViewController.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/navigation/CloseBarButton.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/PresentationController.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::ui::kModalTransitionDuration;

// The button titles double as the names the driver taps, and the texts are repeated in the checks,
// so a change here has to be made there too.
struct TestMessage final : MessageViewConfiguration {
    std::string title() const override { return "Quer mesmo sair?"; }
    platform::ui::AttributedString body() const override {
        return platform::ui::AttributedString("Seu pagamento não será concluído.");
    }
    std::string primaryButtonTitle() const override { return "Ficar"; }
    std::string secondaryButtonTitle() const override { return "Sair"; }
    std::shared_ptr<platform::ui::Image> image() const override { return Asset::icoSair.image(); }
};

class MessageDialogTest : public FlowTest {
protected:
    // The base set-up isn't called on its own once overridden, and it goes first because
    // pushScreen() needs the flow it prepares.
    void SetUp() override {
        FlowTest::SetUp();
        screen_ = pushScreen();
    }

    // The text is copied into the action, but the fixture is captured by pointer, so a recorded
    // action must not run after the test has ended.
    std::function<void()> record(std::string what) {
        return [this, what] { events_.push_back(what); };
    }
    /// The dialog the screen's coordinator keeps, if any.
    std::shared_ptr<MessageCoordinator> dialog() const {
        // The map holds child coordinators by their controllers; the cast picks out the one that
        // is a message dialog.
        for (const auto& [controller, child] : screen_->coordinatorForViewController())
            if (auto message = std::dynamic_pointer_cast<MessageCoordinator>(child))
                return message;
        return nullptr;
    }

    std::shared_ptr<ScreenCoordinator> screen_;
    tessaline::testing::UIDriver driver_;
    std::vector<std::string> events_;
};

TEST_F(MessageDialogTest, ADialogComesOverTheSheetWithItsTwoActions) {
    screen_->presentMessage(std::make_shared<TestMessage>(), record("positive"), record("neutral"));
    time_.advance(kModalTransitionDuration);

    auto message = dialog();
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->presentedModally());
    EXPECT_EQ(message->parentCoordinator(), screen_);
    const auto& navigation = message->navigationController();
    // The screen asks for the dialog, but it is the sheet's navigation controller that presents
    // it.
    EXPECT_EQ(navigation->presentingViewController(), navigation_.get());
    EXPECT_EQ(navigation->modalPresentationStyle(),
              platform::ui::ModalPresentationStyle::overCurrentContext);
    EXPECT_EQ(navigation->modalTransitionStyle(),
              platform::ui::ModalTransitionStyle::crossDissolve);
    EXPECT_TRUE(screen_->screen().view()->isVisible()) << "the sheet stays visible under it";

    // The page: its texts, its image and its two buttons.
    auto view = driver_.find<MessageView>();
    ASSERT_TRUE(view);
    // White at 0.95 is not quite opaque, so the sheet kept underneath shows through faintly.
    EXPECT_EQ(view->backgroundColor(), platform::ui::Color::white().withAlphaComponent(0.95));
    EXPECT_TRUE(driver_.findText("Quer mesmo sair?"));
    EXPECT_TRUE(driver_.findText("Seu pagamento não será concluído."));
    EXPECT_EQ(view->imageView()->image(), Asset::icoSair.image());
    EXPECT_EQ(view->buttonsStackView()->arrangedSubviews().size(), 2u);

    // A bar with only the close button, no title.
    auto controller = message->messageViewController();
    // The bar item comes back as its base type; the cast also proves that it is the dialog's own
    // close button.
    auto close =
        std::dynamic_pointer_cast<CloseBarButton>(controller->navigationItem().leftBarButtonItem());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->tintColor(), Palette::greyish());
    EXPECT_EQ(controller->title(), std::nullopt);
    EXPECT_TRUE(navigation->navigationBar().isTranslucent());

    // A tap runs its action and leaves the dialog up: the action decides. The dialog is
    // answered once: a further tap, on either button, does nothing.
    ASSERT_TRUE(driver_.tap("Ficar"));
    // Asserting the taps themselves shows that the driver still reaches the buttons, so the
    // silence afterwards comes from the dialog and not from a missed target.
    ASSERT_TRUE(driver_.tap("Sair"));
    ASSERT_TRUE(driver_.tap("Ficar"));
    // Three taps leave one entry. If later taps counted, the list would read positive, neutral,
    // positive.
    EXPECT_EQ(events_, std::vector<std::string>{"positive"});
    EXPECT_TRUE(driver_.find<MessageView>());

    screen_->dismissMessage();
    time_.advance(kModalTransitionDuration);
    EXPECT_FALSE(driver_.find<MessageView>());
    // Only the dialog went; the screen that opened it is still on the stack.
    EXPECT_EQ(stack().size(), 1u);
    EXPECT_EQ(dialog(), nullptr) << "its presenter gave it up";
}

// A button appears only when its action is given. Having neither is allowed and leaves the stack
// of buttons empty.
TEST_F(MessageDialogTest, OnlyTheButtonsOfGivenActionsShow) {
    struct Case {
        const char* name;
        bool positive;
        bool neutral;
        std::vector<std::string> buttons;
    };
    // The order matters as well: with both actions, the primary title comes before the secondary
    // one.
    const Case cases[] = {
        {"both", true, true, {"Ficar", "Sair"}},
        {"positive only", true, false, {"Ficar"}},
        {"neutral only", false, true, {"Sair"}},
        {"none", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null action turns into an empty function, which is how a caller leaves a button out.
        auto message = MessageCoordinator::create(std::make_shared<TestMessage>(),
                                                  c.positive ? record("positive") : nullptr,
                                                  c.neutral ? record("neutral") : nullptr);
        // The view exists as soon as the dialog does.
        auto controller = message->messageViewController();
        ASSERT_TRUE(controller->isViewLoaded());
        std::vector<std::string> shown;
        // The static cast relies on the stack holding nothing but Button objects with a title;
        // another kind of view in it would be undefined behaviour here.
        for (const auto& view : controller->customView()->buttonsStackView()->arrangedSubviews())
            shown.push_back(*std::static_pointer_cast<Button>(view)->currentTitle());
        EXPECT_EQ(shown, c.buttons);
        EXPECT_TRUE(driver_.findText("Quer mesmo sair?") == nullptr) << "not presented yet";
    }
}

TEST_F(MessageDialogTest, TheCloseButtonClosesWithoutRunningEitherAction) {
    screen_->presentMessage(std::make_shared<TestMessage>(), record("positive"), record("neutral"));
    time_.advance(kModalTransitionDuration);
    // Held weakly, since a shared pointer in the test would itself keep the coordinator alive and
    // spoil the last check.
    std::weak_ptr<MessageCoordinator> message = dialog();
    ASSERT_FALSE(message.expired());

    auto close = message.lock()->messageViewController()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(driver_.tap(*close));
    // The dialog is let go when its dismissal ends, so the checks wait for the full transition.
    time_.advance(kModalTransitionDuration);

    EXPECT_FALSE(driver_.find<MessageView>());
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(dialog(), nullptr) << "dismissed where it is kept, it is let go";
    EXPECT_TRUE(message.expired());
}

// The test holds the view, so it outlives the coordinator behind it. The touch methods are called
// directly because a dialog that was never presented offers the driver nothing to tap.
TEST_F(MessageDialogTest, ATapAfterTheDialogsCoordinatorIsGoneDoesNothing) {
    auto message = MessageCoordinator::create(std::make_shared<TestMessage>(), record("positive"),
                                              record("neutral"));
    auto controller = message->messageViewController();
    auto view = controller->customView();
    message.reset();
    view->positiveButtonTouched();
    view->neutralButtonTouched();
    EXPECT_TRUE(events_.empty());
}

} // namespace
} // namespace tessaline::sheettest
