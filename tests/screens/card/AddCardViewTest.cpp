/*
 * Drives the add-card form with simulated taps and typing and checks its view tree, the masking of
 * the code, where the keyboard goes next and when a card is sent. The fixture shows the form as
 * the root of a 375 by 667 screen and lets queued work finish; the tests then act through the
 * driver and read back the focused field, the button and the owner's count. The two table-driven
 * tests reuse one form for their whole table, so each case has to clear what the last one left
 * behind.
 */
#include "platform/ui/UITestSupport.hpp"
#include "support/DumpPart.hpp"

#include "screens/card/AddCardView.hpp"
#include "screens/card/AddCardViewConfiguration.hpp"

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

class Owner : public AddCardViewDelegate {
public:
    void userDidFinishAddingCard() override { ++submissions; }
    int submissions = 0;
};

/// The form alone as a screen's root view, with an owner that counts its submissions.
class AddCardViewTest : public uitest::UITest {
public:
    AddCardViewTest() {
        platform::ui::Screen::main().setBounds({0, 0, 375, 667});
        view_ = AddCardView::create(owner_, AddCardViewConfiguration());
        screen_->setView(view_);
        Application::shared().setRootViewController(screen_);
        time_.runUntilIdle();
    }

    /// Taps the input, then types the text.
    void enter(const InputViewPtr& input, const std::string& text) {
        // A failed ASSERT leaves just this helper, not the test that called it, so the test goes
        // on with a field that was not filled.
        ASSERT_TRUE(driver_.tap(*input->textField()));
        ASSERT_TRUE(driver_.type(text));
    }
    /// Which input's field has the keyboard.
    std::string focused() const {
        // Compares the focused field by pointer with the fields of the four inputs. The result is
        // a plain word that the case tables can hold: "none" without a first responder, "other"
        // for a field outside the four inputs.
        const auto field = driver_.firstResponder();
        if (!field)
            return "none";
        const std::vector<std::pair<InputViewPtr, const char*>> inputs{
            {view_->cardNumberInput(), "number"},
            {view_->cardNameInput(), "holder"},
            {view_->cardExpirationDateInput(), "expiry"},
            {view_->cardCvvInput(), "cvv"}};
        for (const auto& [input, name] : inputs)
            if (input->textField() == field)
                return name;
        return "other";
    }

    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
    std::shared_ptr<AddCardView> view_;
    std::shared_ptr<ViewController> screen_ = ViewController::create();
    testing::UIDriver driver_;
};

TEST_F(AddCardViewTest, TheFormShowsItsWordingTheFourInputsInOrderAndADisabledButton) {
    // The expected tree fixes nesting as well as wording, so an extra wrapper view fails this test
    // even when the form looks the same. The CVV input alone has a secure field and a "Mostrar"
    // button, which sits beside the inner stack and not within it.
    EXPECT_EQ(testsupport::dumpPart(driver_.dump(), "AddCardView"),
              testsupport::joined({
                  "AddCardView",
                  "  ScrollView",
                  "    View",
                  "      Label \"Novo cartão\"",
                  "      Label \"Preencha os dados do cartão de crédito que você quer usar.\"",
                  "      Button \"Salvar cartão\" [disabled]",
                  "      StackView",
                  "        InputView",
                  "          StackView",
                  "            View",
                  "              View",
                  "                StackView",
                  "                  StackView",
                  "                    Label \"Número do cartão\"",
                  "                    TextField [placeholder=0000 0000 0000 0000]",
                  "        InputView",
                  "          StackView",
                  "            View",
                  "              View",
                  "                StackView",
                  "                  StackView",
                  "                    Label \"Nome impresso no cartão\"",
                  "                    TextField [placeholder=Como aparece no cartão]",
                  "        InputView",
                  "          StackView",
                  "            View",
                  "              View",
                  "                StackView",
                  "                  StackView",
                  "                    Label \"Validade\"",
                  "                    TextField [placeholder=MM/AA]",
                  "        HiddenTextInput",
                  "          StackView",
                  "            View",
                  "              View",
                  "                StackView",
                  "                  StackView",
                  "                    Label \"CVV\"",
                  "                    TextField [secure, placeholder=123]",
                  "                  Button \"Mostrar\"",
              }));
}

TEST_F(AddCardViewTest, TheSecurityCodeIsMaskedInTheDump) {
    // These digits occur in none of the form's labels or placeholders (the CVV placeholder is
    // 123), so finding them in the dump would mean that the typed code is readable.
    enter(view_->cardCvvInput(), "9173");
    time_.runUntilIdle();
    EXPECT_EQ(driver_.dump().find("9173"), std::string::npos);
}

TEST_F(AddCardViewTest, ACompleteValidNumberAndAValidExpiryMoveTheKeyboardOn) {
    struct Case {
        const char* name;
        bool expiry; // typed into the expiry, else into the number
        std::string typed;
        std::string focused;
    };
    // Length and checksum both count. By the Luhn sum 4111111111111111 gives 30, a multiple of
    // ten, and 378282246310005 gives 60, yet the fifteen-digit number keeps the keyboard; ending
    // the first in 2 gives 31 and fails. For the expiry, 1227 reads as month 12 of year 27, while
    // 1327 names month 13.
    const std::vector<Case> cases{
        {"sixteen digits that pass", false, "4111111111111111", "holder"},
        {"fifteen digits that pass", false, "378282246310005", "number"},
        {"sixteen digits that fail", false, "4111111111111112", "number"},
        {"a valid expiry", true, "1227", "cvv"},
        {"a month that does not exist", true, "1327", "expiry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& input = c.expiry ? view_->cardExpirationDateInput() : view_->cardNumberInput();
        // The cases share the form: without this the second number would be typed after the
        // sixteen digits of the first.
        input->clearAll();
        enter(input, c.typed);
        EXPECT_EQ(focused(), c.focused);
    }
    enter(view_->cardNameInput(), "ANA");
    enter(view_->cardCvvInput(), "123");
    EXPECT_EQ(focused(), "cvv") << "the holder and the code keep the keyboard";
}

TEST_F(AddCardViewTest, TheButtonAndTheDoneKeySendOnlyWhenAllFourInputsAreValid) {
    struct Case {
        const char* name;
        std::vector<std::string> form; // number, holder, expiry, code
        bool valid;
    };
    // Each failing row breaks one input and keeps the other three valid, so every input is shown
    // to block the form by itself. 0120 is January 2020.
    const std::vector<Case> cases{
        {"no holder", {"4111111111111111", "", "1227", "123"}, false},
        {"a two-digit code", {"4111111111111111", "ANA", "1227", "12"}, false},
        {"a past expiry", {"4111111111111111", "ANA", "0120", "123"}, false},
        {"a number that fails", {"4111111111111112", "ANA", "1227", "123"}, false},
        {"everything valid", {"4111111111111111", "ANA", "1227", "123"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner_->submissions = 0;
        // Same order as Case::form, since the loop below pairs the two by index.
        const std::vector<InputViewPtr> inputs{view_->cardNumberInput(), view_->cardNameInput(),
                                               view_->cardExpirationDateInput(),
                                               view_->cardCvvInput()};
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            inputs[i]->clearAll();
            // An empty string means the input stays cleared and untouched. For the rest enter()
            // taps the input itself, so it does not matter that a valid number or expiry has
            // already moved the keyboard on.
            if (!c.form[i].empty())
                enter(inputs[i], c.form[i]);
        }
        EXPECT_EQ(view_->button()->isEnabled(), c.valid);
        ASSERT_TRUE(driver_.tap(*view_->cardCvvInput()->textField()));
        driver_.pressReturn();
        driver_.tap(*view_->button());
        // One submission from Return and one from the button make 2. A count of 1 would mean that
        // one of the two routes did not send.
        EXPECT_EQ(owner_->submissions, c.valid ? 2 : 0);
    }
}

} // namespace
} // namespace tessaline
