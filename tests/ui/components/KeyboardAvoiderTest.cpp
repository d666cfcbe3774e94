/*
 * Exercises a form container that takes over the delegates of the text fields added to it, chains
 * the fields together for Return and Done, and scrolls the edited one clear of the keyboard. The
 * base fixture hangs a fresh avoider in the application's view tree and reaches it through direct
 * delegate calls, the toolbar's Done action or a UI driver. A derived fixture sets the frames by
 * hand, so that expected scroll offsets can be worked out from the input's position and the
 * keyboard height. Two small delegates record what reaches them: one stands for the form's Done
 * action, the other for a field delegate that was set before the avoider took over. Where a field
 * has such a delegate, it must be set before the input is added, since adding is the moment of the
 * takeover.
 */
#include "platform/ui/UITestSupport.hpp"

#include "ui/components/BasicInput.hpp"
#include "ui/components/InputMaskEditor.hpp"
#include "ui/components/InputView.hpp"
#include "ui/components/KeyboardAvoider.hpp"
#include "ui/components/TextField+DoneToolbar.hpp"

#include <tessaline/platform/NotificationCenter.hpp>
#include <tessaline/platform/UnicodeCharacterSet.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/TextField.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tessaline::platform::ui;
using tessaline::BasicInput;
using tessaline::KeyboardAvoider;
using tessaline::KeyboardAvoiderDelegate;
using tessaline::KeyboardAvoiderPtr;
using tessaline::testing::UIDriver;
using Operation = TextFieldDelegate::Operation;

/// The smallest input: a field inside a view, resigning through its field as the kit's inputs do.
class TestInput : public BasicInput {
public:
    // The field is handed to the base class and then also made a subview, because tests find
    // inputs by walking views and tap the field itself.
    explicit TestInput(bool editable) : BasicInput(TextField::create({0, 0, 300, 40})) {
        addSubview(textField());
        setEditable(editable);
    }
    static std::shared_ptr<TestInput> create(bool editable = true) {
        return std::make_shared<TestInput>(editable);
    }
    bool resignFirstResponder() override { return textField()->resignFirstResponder(); }
};
using TestInputPtr = std::shared_ptr<TestInput>;

// Stands for the form's own action. It answers whether the action should run and records each run,
// so a test can tell "moved to the next field" from "ran the action".
class DoneRecorder : public KeyboardAvoiderDelegate {
public:
    explicit DoneRecorder(bool answer) : answer(answer) {}
    bool shouldExecuteDoneAction() const override { return answer; }
    void keyboardDoneButtonTapped() override {
        ++taps;
        responderAtTap = Application::shared().firstResponder();
    }

    // Left open to change, so that one test can begin with false, letting focus move between
    // fields, and switch to true just before the last Return.
    bool answer;
    int taps = 0;
    // The focus at the instant of the action, not after it. It separates the two routes: Return
    // gives up the focus before the action runs, while the toolbar's Done leaves the field
    // focused.
    ViewPtr responderAtTap;
};

/// An earlier delegate that answers only the operations it is given, each with false, and logs
/// the calls it gets.
class PartialDelegate : public TextFieldDelegate {
public:
    explicit PartialDelegate(std::set<Operation> operations) : operations_(std::move(operations)) {}
    // Reports just the operations passed to the constructor, although all the methods below are
    // overridden. A caller that skips this check shows up as an unexpected entry in the log.
    bool implements(Operation operation) const override { return operations_.contains(operation); }
    bool textFieldShouldBeginEditing(TextField&) override { return log("shouldBegin"); }
    void textFieldDidBeginEditing(TextField&) override { log("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override { return log("shouldEnd"); }
    void textFieldDidEndEditing(TextField&) override { log("didEnd"); }
    bool textFieldShouldClear(TextField&) override { return log("shouldClear"); }
    bool textFieldShouldChangeCharacters(TextField&, tessaline::platform::UTF16Range range,
                                         const std::string& replacement) override {
        // The arguments go into the entry, so a range or replacement altered on the way is
        // noticed: range {1, 2} with "x" is logged as "shouldChange(1,2,x)".
        return log("shouldChange(" + std::to_string(range.location) + "," +
                   std::to_string(range.length) + "," + replacement + ")");
    }
    bool textFieldShouldReturn(TextField&) override { return log("shouldReturn"); }

    std::vector<std::string> calls;

private:
    // Returns false for every question because the avoider's own answer is true. A false coming
    // back through the avoider therefore proves that it came from here.
    bool log(std::string call) {
        calls.push_back(std::move(call));
        return false;
    }
    std::set<Operation> operations_;
};

// Wraps the frame as the user information of a keyboard notification. The std::any holds exactly a
// Rect, and the type matters: a Size under the same key counts as no frame at all.
std::map<std::string, std::any> endFrame(Rect frame) {
    return {{Application::keyboardFrameEndUserInfoKey, frame}};
}

// Posts to the shared default center, so the notification reaches whatever is observing there, not
// one chosen avoider. The lifetime test relies on this to poke at anything a released form might
// have left behind.
void postWillShow(std::map<std::string, std::any> userInfo) {
    tessaline::platform::NotificationCenter::defaultCenter().post(
        Application::keyboardWillShowNotification, std::move(userInfo));
}

void postWillHide() {
    tessaline::platform::NotificationCenter::defaultCenter().post(
        Application::keyboardWillHideNotification);
}

// Gives each test its own root controller and avoider. Both members are initialized before the
// constructor body runs, so the body can install the controller first and then put the avoider
// under its view.
class KeyboardAvoiderTest : public uitest::UITest {
protected:
    KeyboardAvoiderTest() {
        Application::shared().setRootViewController(root_);
        root_->view()->addSubview(avoider_);
    }

    /// Adds the input, alone in a holder view, to the avoider.
    TestInputPtr addInput(bool editable = true) {
        // The holder is the view the avoider receives, so the input has to be found by searching
        // below it. The derived fixture also depends on this nesting: it positions an input by
        // moving its superview.
        auto input = TestInput::create(editable);
        auto holder = View::create();
        holder->addSubview(input);
        avoider_->addAvoiderSubview(holder);
        return input;
    }

    /// Where the focus goes when the field's "Pronto" runs.
    TextFieldPtr focusAfterDone(BasicInput& input) {
        // Runs the toolbar action directly, so the field doesn't have to be focused beforehand.
        // The return value is whatever holds the focus afterwards, which is the same field if
        // nothing moved.
        tessaline::onDoneAction(*input.textField());
        return driver_.firstResponder();
    }

    std::shared_ptr<ViewController> root_ = ViewController::create();
    KeyboardAvoiderPtr avoider_ = KeyboardAvoider::create();
    UIDriver driver_;
};

// Registration -----------------------------------------------------------------------------------

TEST_F(KeyboardAvoiderTest, AViewWithoutInputsGoesToTheContentViewAndRegistersNothing) {
    // Views that hold no BasicInput take a different path: they become direct children of the
    // content view rather than entries of the responders container, and a plain TextField inside
    // them keeps its null delegate and gets no toolbar.
    auto plain = View::create();
    auto field = TextField::create(); // a bare field is no input
    plain->addSubview(Label::create());
    plain->addSubview(field);

    avoider_->addAvoiderSubview(plain);

    EXPECT_EQ(plain->superview(), avoider_->contentView().get());
    EXPECT_TRUE(avoider_->respondersContainer()->arrangedSubviews().empty());
    EXPECT_EQ(field->delegate(), nullptr);
    EXPECT_EQ(field->inputAccessoryView(), nullptr);
}

TEST_F(KeyboardAvoiderTest, NestedInputsRegisterOuterBeforeInnerThenInSubviewOrderAndChainAround) {
    // holder: [wrapper: [outer: [inner]], last]
    auto holder = View::create();
    auto wrapper = View::create();
    auto outer = TestInput::create();
    auto inner = TestInput::create();
    auto last = TestInput::create();
    // An input inside another input checks that the search doesn't stop at the first match.
    // Parents come before their children and siblings follow subview order, giving outer, inner,
    // last.
    outer->addSubview(inner);
    wrapper->addSubview(outer);
    holder->addSubview(wrapper);
    holder->addSubview(last);

    avoider_->addAvoiderSubview(holder);

    // The added view is arranged as a whole; the three inputs found inside it don't become entries
    // of their own.
    ASSERT_EQ(avoider_->respondersContainer()->arrangedSubviews(), std::vector<ViewPtr>{holder});
    for (const auto& input : {outer, inner, last})
        EXPECT_EQ(input->textField()->delegate().get(), avoider_.get());
    EXPECT_EQ(outer->textField()->returnKeyType(), ReturnKeyType::next);
    EXPECT_EQ(inner->textField()->returnKeyType(), ReturnKeyType::next);
    EXPECT_EQ(last->textField()->returnKeyType(), ReturnKeyType::done);
    // The links form a ring: outer leads to inner, inner to last, and last back to outer. The last
    // field still shows "done" as its return key although its link wraps around.
    EXPECT_EQ(focusAfterDone(*outer), inner->textField());
    EXPECT_EQ(focusAfterDone(*inner), last->textField());
    EXPECT_EQ(focusAfterDone(*last), outer->textField());
}

TEST_F(KeyboardAvoiderTest,
       ANonEditableInputKeepsDoneGetsNoLinkFromTheOneBeforeAndLinksToTheFirst) {
    // With a and b editable and the third locked, the ring is a to b and b back to a. The locked
    // input can be left, towards a, but no link leads into it, so b keeps the "done" key as the
    // last editable field.
    auto a = addInput();
    auto b = addInput();
    auto locked = addInput(/*editable=*/false);

    EXPECT_EQ(a->textField()->returnKeyType(), ReturnKeyType::next);
    EXPECT_EQ(b->textField()->returnKeyType(), ReturnKeyType::done);
    EXPECT_EQ(locked->textField()->returnKeyType(), ReturnKeyType::done);
    EXPECT_EQ(focusAfterDone(*b), a->textField());
    EXPECT_EQ(focusAfterDone(*locked), a->textField());
}

TEST_F(KeyboardAvoiderTest, ALoneInputsDoneMovesNowhere) {
    auto only = addInput();
    // Focus is taken first so that staying put can be told from having no focus at all.
    ASSERT_TRUE(only->textField()->becomeFirstResponder());
    EXPECT_EQ(focusAfterDone(*only), only->textField());
}

TEST_F(KeyboardAvoiderTest,
       TheRespondersContainerGoesBetweenTheViewAboveAndTheOneBelowOrTheBottom) {
    auto title = View::create();
    auto footer = View::create();
    avoider_->addAvoiderSubview(title);
    avoider_->addAvoiderSubview(footer);
    const auto& container = avoider_->respondersContainer();
    View* content = avoider_->contentView().get();
    // Turns the container's constraints into text in the order they were added, naming each second
    // item by pointer identity. A wrong anchor, such as content in place of footer, then reads
    // plainly in the failure message.
    auto describe = [&] {
        std::vector<std::string> lines;
        for (const auto& constraint : container->constraints()) {
            auto name = [&](const View* view) {
                return view == title.get()    ? "title"
                       : view == footer.get() ? "footer"
                       : view == content      ? "content"
                                              : "other";
            };
            lines.push_back(toString(constraint->firstAttribute()) + " " +
                            toString(constraint->relation()) + " " +
                            name(constraint->secondItem()) + "." +
                            toString(constraint->secondAttribute()) + " " +
                            std::to_string(static_cast<int>(constraint->constant())));
        }
        return lines;
    };
    const std::string eq = toString(LayoutRelation::equal);

    avoider_->constrainRespondersContainer(*title, footer.get(), 24, 16);
    // The bottom spacing of 16 appears as -16 because the constraint is written from the
    // container's side: its bottom equals the footer's top minus 16. The top spacing of 24 keeps
    // its sign, as the container lies below the title.
    EXPECT_EQ(describe(), (std::vector<std::string>{"top " + eq + " title.bottom 24",
                                                    "left " + eq + " content.left 0",
                                                    "right " + eq + " content.right 0",
                                                    "bottom " + eq + " footer.top -16"}));
    EXPECT_EQ(content->subviews().back(), container) << "brought to the front";

    // A copy of the first placement's constraints, kept so that they can be deactivated before the
    // second call ties the same container's bottom edge to something else.
    const auto placed = container->constraints();
    LayoutConstraint::deactivate(placed);
    // With no view below, the bottom edge falls back to the content view's own bottom, with the
    // same 16 points of spacing.
    avoider_->constrainRespondersContainer(*title, nullptr, 24, 16);
    EXPECT_EQ(describe().back(), "bottom " + eq + " content.bottom -16");
}

// Done and return --------------------------------------------------------------------------------

TEST_F(KeyboardAvoiderTest, DoneAndReturnRunTheFormsActionOrMoveToTheNextField) {
    enum class Via { returnKey, doneToolbar };
    // Each row starts in field `from` of three, and `expectedFocus` is an index into the same
    // three. From field 1 a refused action moves to 2, and from 2 it wraps to 0. When the action
    // runs, Return ends with no focus (-1), while the toolbar stays on field 1.
    struct Case {
        const char* name;
        std::optional<bool> delegateAnswer; // none: no done delegate
        Via via;
        int from;
        int expectedFocus; // -1: no first responder
        int expectedTaps;
    };
    const std::vector<Case> cases = {
        {"return, no delegate", std::nullopt, Via::returnKey, 1, 2, 0},
        {"return, delegate says no", false, Via::returnKey, 1, 2, 0},
        {"return on the last wraps to the first", std::nullopt, Via::returnKey, 2, 0, 0},
        {"return, delegate says yes", true, Via::returnKey, 1, -1, 1},
        {"return on the first, delegate says yes", true, Via::returnKey, 0, -1, 1},
        {"done, no delegate", std::nullopt, Via::doneToolbar, 1, 2, 0},
        {"done, delegate says no", false, Via::doneToolbar, 2, 0, 0},
        {"done, delegate says yes", true, Via::doneToolbar, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new avoider for each row keeps the ring at three inputs. With one avoider shared by
        // all rows, the inputs of earlier rows would still be linked in and the wrap from the last
        // field would lead to a stale one.
        avoider_->removeFromSuperview();
        avoider_ = KeyboardAvoider::create();
        root_->view()->addSubview(avoider_);
        std::vector<TestInputPtr> inputs = {addInput(), addInput(), addInput()};
        // Created even for rows without a delegate, so that the tap count can be checked in the
        // same way; it is then simply never attached and stays at 0.
        auto recorder = std::make_shared<DoneRecorder>(c.delegateAnswer.value_or(false));
        if (c.delegateAnswer)
            avoider_->setDoneDelegate(recorder);
        ASSERT_TRUE(inputs[c.from]->textField()->becomeFirstResponder());

        if (c.via == Via::returnKey)
            EXPECT_TRUE(driver_.pressReturn());
        else
            tessaline::onDoneAction(*inputs[c.from]->textField());

        EXPECT_EQ(recorder->taps, c.expectedTaps);
        EXPECT_EQ(driver_.firstResponder(),
                  c.expectedFocus < 0 ? nullptr : inputs[c.expectedFocus]->textField());
        if (c.expectedTaps > 0 && c.via == Via::returnKey) {
            EXPECT_EQ(recorder->responderAtTap, nullptr) << "the return key resigns first";
        }
    }
}

TEST_F(KeyboardAvoiderTest, ADelegateGoneBeforeDoneCountsAsNone) {
    auto a = addInput();
    auto b = addInput();
    auto recorder = std::make_shared<DoneRecorder>(true);
    avoider_->setDoneDelegate(recorder);
    // Drops the one strong reference the test holds, which shows that the avoider doesn't keep its
    // done delegate alive. The recorder would have answered true and left the focus on a, so
    // arriving at b proves that it is gone.
    recorder.reset();
    ASSERT_TRUE(a->textField()->becomeFirstResponder());
    EXPECT_EQ(focusAfterDone(*a), b->textField());
}

// Passing calls on to the earlier delegate ------------------------------------------------------

TEST_F(KeyboardAvoiderTest, AnswersEveryOperationPassingOnOnlyWhatTheEarlierDelegateAnswers) {
    // Pairs an operation with a call that triggers it on the avoider and with the log entry the
    // earlier delegate should produce. The did-calls have no result, so their lambdas return true
    // to fit the same signature.
    struct Case {
        const char* name;
        Operation operation;
        std::function<bool(TextFieldDelegate&, TextField&)> call; // answers true for a did-call
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"should begin", Operation::shouldBeginEditing,
         [](TextFieldDelegate& d, TextField& f) { return d.textFieldShouldBeginEditing(f); },
         "shouldBegin"},
        {"did begin", Operation::didBeginEditing,
         [](TextFieldDelegate& d, TextField& f) {
             d.textFieldDidBeginEditing(f);
             return true;
         },
         "didBegin"},
        {"should end", Operation::shouldEndEditing,
         [](TextFieldDelegate& d, TextField& f) { return d.textFieldShouldEndEditing(f); },
         "shouldEnd"},
        {"did end", Operation::didEndEditing,
         [](TextFieldDelegate& d, TextField& f) {
             d.textFieldDidEndEditing(f);
             return true;
         },
         "didEnd"},
        {"should clear", Operation::shouldClear,
         [](TextFieldDelegate& d, TextField& f) { return d.textFieldShouldClear(f); },
         "shouldClear"},
        {"should change", Operation::shouldChangeCharacters,
         [](TextFieldDelegate& d, TextField& f) {
             return d.textFieldShouldChangeCharacters(f, {1, 2}, "x");
         },
         "shouldChange(1,2,x)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool earlierAnswers : {true, false}) {
            SCOPED_TRACE(earlierAnswers ? "earlier delegate answers it" : "earlier lacks it");
            // Inputs pile up in the one avoider across the rows, yet each field is expected to
            // reach its own earlier delegate. The delegates are thus kept per field and not as a
            // single one for the whole form.
            auto input = TestInput::create();
            auto earlier = std::make_shared<PartialDelegate>(
                earlierAnswers ? std::set<Operation>{c.operation} : std::set<Operation>{});
            input->textField()->setDelegate(earlier);
            avoider_->addAvoiderSubview(input);

            // The avoider claims the operation even when the earlier delegate lacks it, because it
            // then has to supply the default answer itself.
            EXPECT_TRUE(avoider_->implements(c.operation));
            const bool answer = c.call(*avoider_, *input->textField());
            const bool isQuestion = c.logged.starts_with("should");
            // False is expected in one combination: a question that the earlier delegate answers.
            // For "shouldBegin" that gives false when it is passed on and true when it isn't;
            // "didBegin" gives true both times.
            EXPECT_EQ(answer, !(earlierAnswers && isQuestion));
            EXPECT_EQ(earlier->calls, earlierAnswers ? std::vector<std::string>{c.logged}
                                                     : std::vector<std::string>{});
        }
    }
}

TEST_F(KeyboardAvoiderTest, AFieldWithoutAnEarlierDelegateIsAllowedEverything) {
    auto input = addInput();
    auto& field = *input->textField();
    EXPECT_TRUE(avoider_->textFieldShouldBeginEditing(field));
    EXPECT_TRUE(avoider_->textFieldShouldEndEditing(field));
    EXPECT_TRUE(avoider_->textFieldShouldClear(field));
    EXPECT_TRUE(avoider_->textFieldShouldChangeCharacters(field, {0, 0}, "a"));
    ASSERT_TRUE(field.becomeFirstResponder());
    EXPECT_TRUE(driver_.type("abc"));
    EXPECT_EQ(field.text(), "abc");
}

TEST_F(KeyboardAvoiderTest, ReturnIsNeverPassedOn) {
    auto input = TestInput::create();
    // The earlier delegate does claim shouldReturn and would log it, so an empty log means the
    // avoider kept the key press to itself rather than finding nobody to ask.
    auto earlier = std::make_shared<PartialDelegate>(std::set<Operation>{Operation::shouldReturn});
    input->textField()->setDelegate(earlier);
    avoider_->addAvoiderSubview(input);
    ASSERT_TRUE(input->textField()->becomeFirstResponder());

    EXPECT_TRUE(driver_.pressReturn());
    EXPECT_TRUE(earlier->calls.empty());
}

TEST_F(KeyboardAvoiderTest, AnInputAddedTwiceStillPassesCallsToItsOwnEarlierDelegate) {
    auto input = TestInput::create();
    auto earlier =
        std::make_shared<PartialDelegate>(std::set<Operation>{Operation::shouldChangeCharacters});
    input->textField()->setDelegate(earlier);
    avoider_->addAvoiderSubview(input);
    // By now the field's delegate is the avoider itself. Recording that as the earlier delegate
    // would lose the real one, or have the avoider pass calls to itself, so the second
    // registration must keep what the first one stored.
    avoider_->addAvoiderSubview(input);

    EXPECT_FALSE(avoider_->textFieldShouldChangeCharacters(*input->textField(), {0, 0}, "a"));
    EXPECT_EQ(earlier->calls, (std::vector<std::string>{"shouldChange(0,0,a)"}));
}

// Uses no fixture because the avoider must live on the stack, where no shared_ptr owns it. Adding
// an input makes it the field's delegate, which is a shared pointer, so it has to end the process
// with this message instead of continuing.
TEST(KeyboardAvoiderDeathTest, InputsJoinOnlyAnAvoiderThatIsShared) {
    EXPECT_DEATH(
        {
            KeyboardAvoider avoider;
            avoider.addAvoiderSubview(TestInput::create());
        },
        "inputs can only be added once the avoider is shared");
}

TEST_F(KeyboardAvoiderTest, MaskedTypingInARegisteredLabelledInputIsAsWithoutTheAvoider) {
    // The same keystrokes into a phone input alone and one inside the avoider.
    class Reports : public tessaline::InputDelegate {
    public:
        void inputValueChanged(BasicInput&, const std::string& value) override {
            log.push_back("value " + value);
        }
        void inputValidationStatusChanged(BasicInput&, bool valid) override {
            log.push_back(valid ? "valid" : "invalid");
        }
        std::vector<std::string> log;
    };
    // Plays one script and returns four snapshots of the text followed by the reports in order.
    // Comparing whole vectors catches a changed value as well as a missing, repeated or reordered
    // report.
    auto typeInto = [this](bool withAvoider) {
        auto input = tessaline::InputView::create("Celular", std::nullopt, false);
        input->setMaskEditor(tessaline::InputMaskEditor(
            tessaline::Mask::phone, tessaline::platform::UnicodeCharacterSet::decimalDigits(),
            tessaline::platform::UnicodeCharacterSet::characters("#")));
        auto reports = std::make_shared<Reports>();
        input->setDelegate(reports);
        if (withAvoider)
            avoider_->addAvoiderSubview(input);
        else
            root_->view()->addSubview(input);
        EXPECT_TRUE(input->textField()->becomeFirstResponder());
        // Eleven digits fill the mask, as "(11) 98765-4321". The next steps probe its edges: a
        // twelfth digit, two deletions, and a pasted letter where digits are expected.
        driver_.type("11987654321");
        std::vector<std::string> seen = {input->textField()->text()};
        driver_.type("0");
        seen.push_back(input->textField()->text());
        driver_.backspace();
        driver_.backspace();
        seen.push_back(input->textField()->text());
        driver_.paste("x");
        seen.push_back(input->textField()->text());
        // Copied before the field resigns, so reports caused by the end of editing don't enter the
        // comparison. Resigning then leaves the second run to start without a focused field.
        seen.insert(seen.end(), reports->log.begin(), reports->log.end());
        input->textField()->resignFirstResponder();
        return seen;
    };
    const auto alone = typeInto(false);
    const auto registered = typeInto(true);

    // Stops the test before indexing if the run came back short. The literal check that follows
    // matters too: two runs broken in the same way would still be equal to each other.
    ASSERT_GE(alone.size(), 4u);
    EXPECT_EQ(alone[0], "(11) 98765-4321");
    EXPECT_EQ(registered, alone);
}

// Avoiding the keyboard, on frames set here ------------------------------------------------------

class KeyboardAvoidanceTest : public KeyboardAvoiderTest {
protected:
    static constexpr double keyboardHeight = 300;
    static constexpr double visibleHeight = 667;
    static constexpr double inputHeight = 56;

    // Runs after the base constructor, so the avoider already exists. The container starts at the
    // content's origin with the same size, which lets a holder's y be read directly as a position
    // in the content.
    KeyboardAvoidanceTest() {
        avoider_->scrollView()->setFrame({16, 0, 343, visibleHeight});
        avoider_->contentView()->setFrame({0, 0, 343, 2000});
        avoider_->respondersContainer()->setFrame({0, 0, 343, 2000});
    }

    /// An input whose top sits at `y` in the content.
    TestInputPtr inputAt(double y) {
        auto input = addInput();
        // For y = 600 the holder starts at 590 and is 66 high, and the input sits 10 below its
        // top, spanning 600 to 656. The offset inside the holder makes a calculation that ignores
        // the nesting come out 10 points wrong.
        input->superview()->setFrame({0, y - 10, 343, inputHeight + 10});
        input->setFrame({0, 10, 343, inputHeight});
        return input;
    }

    /// Makes the input the one being edited, as its field does when it is about to begin.
    void activate(BasicInput& input) { avoider_->textFieldShouldBeginEditing(*input.textField()); }

    // Lies against the bottom of the visible area: with the default height of 300 its top is at
    // 667 - 300 = 367.
    static Rect keyboard(double height = keyboardHeight) {
        return {0, visibleHeight - height, 375, height};
    }

    Point offset() const { return avoider_->scrollView()->contentOffset(); }
    bool animated() const { return avoider_->scrollView()->lastOffsetChangeAnimated(); }
    // Not animated on purpose. Since animated() describes the latest change, true afterwards means
    // that the avoider moved the view, and false that the test's own change was the last one.
    void setOffset(double y) { avoider_->scrollView()->setContentOffset({0, y}, false); }
};

TEST_F(KeyboardAvoidanceTest, ScrollsTheEditedInputSixteenPointsAboveTheKeyboard) {
    struct Case {
        const char* name;
        double inputTop;
        double expectedOffset;
    };
    // The keyboard's top is at 367: an input's bottom at 407 is 40 points under it.
    const std::vector<Case> cases = {
        {"40 points under the keyboard", 407 - inputHeight, 56},
        {"well above it", 100, 0},
        {"its bottom just at the keyboard's top", 367 - inputHeight, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto input = inputAt(c.inputTop);
        activate(*input);
        // A start other than 0 shows that the target is absolute. The covered input goes to 40 +
        // 16 = 56 and not 86, and the inputs that are already clear bring the view back to 0
        // instead of leaving it at 30.
        setOffset(30);

        postWillShow(endFrame(keyboard()));

        EXPECT_EQ(offset(), (Point{0, c.expectedOffset}));
        EXPECT_TRUE(animated());
        // Ends the appearance so that the next row begins with no recorded offset and no keyboard
        // showing.
        postWillHide();
    }
}

TEST_F(KeyboardAvoidanceTest, TwoWillShowsThenAWillHideReturnToTheOffsetFromBeforeTheFirst) {
    auto low = inputAt(600);
    auto lower = inputAt(700);
    setOffset(12);

    activate(*low);
    postWillShow(endFrame(keyboard()));
    // The input's bottom is at 656, 11 points above the visible bottom, so a 300-point keyboard
    // covers 289 of it; with the margin this makes 305.
    EXPECT_EQ(offset(), (Point{0, 300 - (667 - 600 - 56) + 16}));
    activate(*lower);
    postWillShow(endFrame(keyboard(320)));
    // Here the bottom is at 756, 89 points below the visible area: 320 + 89 + 16 = 425. The second
    // notification updates the scroll position but must not overwrite the recorded 12 with 305.
    EXPECT_EQ(offset(), (Point{0, 320 - (667 - 700 - 56) + 16}));

    // Moves the view away first, so that arriving at 12 can't be mistaken for having stayed there.
    setOffset(0);
    postWillHide();
    EXPECT_EQ(offset(), (Point{0, 12}));
    EXPECT_TRUE(animated());

    // Hidden again: the next appearance records the offset afresh.
    setOffset(5);
    postWillShow(endFrame(keyboard()));
    setOffset(0);
    postWillHide();
    EXPECT_EQ(offset(), (Point{0, 5}));
}

TEST_F(KeyboardAvoidanceTest, AWillHideWithoutAWillShowMovesNothing) {
    // An input is active, so the absence of a recorded offset is the one thing that can keep the
    // view still.
    activate(*inputAt(600));
    setOffset(12);
    postWillHide();
    EXPECT_EQ(offset(), (Point{0, 12}));
    EXPECT_FALSE(animated());
}

TEST_F(KeyboardAvoidanceTest, AWillShowWithoutAUsableFrameChangesNothing) {
    struct Case {
        const char* name;
        std::map<std::string, std::any> userInfo;
    };
    const std::vector<Case> cases = {
        {"no user information", {}},
        {"a frame of another type", {{Application::keyboardFrameEndUserInfoKey, Size{375, 300}}}},
        {"a frame under another key", {{"frame", keyboard()}}},
    };
    // The active input would need scrolling at any of these moments, as its bottom at 656 lies far
    // below the keyboard's top at 367. An unmoved offset is therefore due to the unusable frame.
    activate(*inputAt(600));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setOffset(12);
        postWillShow(c.userInfo);
        EXPECT_EQ(offset(), (Point{0, 12}));
        EXPECT_FALSE(animated());
        // Nor was an offset recorded to return to.
        setOffset(30);
        postWillHide();
        EXPECT_EQ(offset(), (Point{0, 30}));
    }
}

TEST_F(KeyboardAvoidanceTest, AWillShowWithoutAnActiveInputScrollsNothing) {
    inputAt(600);
    setOffset(12);
    postWillShow(endFrame(keyboard()));
    EXPECT_EQ(offset(), (Point{0, 12}));
    EXPECT_FALSE(animated());
}

TEST_F(KeyboardAvoidanceTest, AnActiveInputThatWentScrollsNothing) {
    auto input = inputAt(600);
    activate(*input);
    // Taking the holder out of the tree and dropping the local pointer removes the test's hold on
    // the input. The avoider's note of the active input must cope with that when the keyboard
    // appears.
    input->superview()->removeFromSuperview();
    input.reset();
    setOffset(12);
    postWillShow(endFrame(keyboard()));
    EXPECT_EQ(offset(), (Point{0, 12}));
}

// The same through the platform's own keyboard --------------------------------------------------

TEST_F(KeyboardAvoidanceTest, AThreeFieldFormScrollsForEachFieldAndItsLastReturnRunsTheAction) {
    auto recorder = std::make_shared<DoneRecorder>(false);
    avoider_->setDoneDelegate(recorder);
    std::vector<TestInputPtr> inputs = {inputAt(100), inputAt(400), inputAt(600)};
    // Set before the first tap, so 5 is the offset to return to, however many fields are visited
    // while the keyboard is up.
    setOffset(5);

    std::vector<double> offsets;
    std::vector<double> expected;
    for (const auto& input : inputs) {
        ASSERT_TRUE(driver_.tap(*input->textField()));
        ASSERT_EQ(driver_.firstResponder(), input->textField());
        // Read from the application for each field rather than assumed, since this keyboard comes
        // from the platform and not from the constants above.
        const double height = Application::shared().keyboardFrame().height();
        // The holder's and the input's own y add up to the position in the content. For the field
        // at 400 there are 667 - 400 - 56 = 211 points below it, so the overlap is the keyboard
        // height minus 211; zero or less means no scrolling.
        const double overlap = height - (visibleHeight - input->frame().origin.y -
                                         input->superview()->frame().origin.y - inputHeight);
        expected.push_back(overlap > 0 ? overlap + 16 : 0);
        offsets.push_back(offset().y);
    }
    EXPECT_EQ(offsets, expected);
    EXPECT_EQ(offsets.front(), 0);
    EXPECT_GT(offsets.back(), offsets[1]);

    // Until now false let the fields be visited without running the action. With true, Return on
    // the last field resigns and runs it instead of wrapping to the first, which also makes the
    // keyboard go away.
    recorder->answer = true;
    EXPECT_TRUE(driver_.pressReturn());
    EXPECT_EQ(recorder->taps, 1);
    EXPECT_EQ(driver_.firstResponder(), nullptr);
    EXPECT_EQ(offset(), (Point{0, 5})) << "the keyboard went: back to the offset from before";
}

// Taps --------------------------------------------------------------------------------------------

TEST_F(KeyboardAvoiderTest, ATapOnAButtonWhileAFieldIsEditingEndsEditingAndTriggersTheButton) {
    auto input = addInput();
    auto button = Button::create();
    int taps = 0;
    button->addAction([&] { ++taps; });
    avoider_->addAvoiderSubview(button);
    ASSERT_TRUE(input->textField()->becomeFirstResponder());

    // One tap has to do both things. Ending the editing must not swallow the touch, and the button
    // must not leave the field focused.
    EXPECT_TRUE(driver_.tap(*button));

    EXPECT_EQ(taps, 1);
    EXPECT_EQ(driver_.firstResponder(), nullptr);
}

TEST_F(KeyboardAvoiderTest, ATapOnAnotherFieldMovesTheFocusThere) {
    auto a = addInput();
    auto b = addInput();
    ASSERT_TRUE(a->textField()->becomeFirstResponder());
    EXPECT_TRUE(driver_.tap(*b->textField()));
    EXPECT_EQ(driver_.firstResponder(), b->textField());
}

TEST_F(KeyboardAvoiderTest, ATapOutsideTheFieldsEndsEditing) {
    auto input = addInput();
    auto label = Label::create();
    avoider_->addAvoiderSubview(label);
    ASSERT_TRUE(input->textField()->becomeFirstResponder());
    EXPECT_FALSE(driver_.tap(*label)); // a label takes no touches: the avoider does
    EXPECT_EQ(driver_.firstResponder(), nullptr);
}

// Lifetime ----------------------------------------------------------------------------------------

TEST_F(KeyboardAvoiderTest, AReleasedFormFreesItselfItsInputsAndFieldsWhileTheKeyboardCarriesOn) {
    // A form is its own done delegate, as the kit's forms are.
    class Form : public KeyboardAvoider, public KeyboardAvoiderDelegate {
    public:
        bool shouldExecuteDoneAction() const override { return false; }
        void keyboardDoneButtonTapped() override {}
    };
    std::weak_ptr<Form> weakForm;
    std::vector<std::weak_ptr<View>> weakViews;
    {
        auto form = std::make_shared<Form>();
        // Passing the form to itself would form a reference cycle if the done delegate were held
        // strongly, and the form would then outlive this block.
        form->setDoneDelegate(form);
        root_->view()->addSubview(form);
        auto labelled = tessaline::InputView::create("Nome", std::nullopt, false);
        form->addAvoiderSubview(labelled);
        auto plain = TestInput::create();
        form->addAvoiderSubview(plain);
        // The form is let go in the middle of editing, with a focused field and typed text, which
        // is when the most links to its views exist.
        ASSERT_TRUE(labelled->textField()->becomeFirstResponder());
        driver_.type("Ana");
        weakForm = form;
        // Weak pointers observe the views without keeping them alive. They cover both kinds of
        // input, their fields and the scroll view, so a leak in one of them isn't hidden by the
        // form itself being freed.
        weakViews = {labelled, labelled->textField(), plain, plain->textField(),
                     form->scrollView()};
        // The root view owns the form as well, so without this the end of the block would drop the
        // local pointers but leave the whole form alive.
        form->removeFromSuperview();
    }
    // The labelled input's end-of-editing report is still pending; let it run.
    time_.advance(1);

    // A field in the fixture's own avoider takes and gives up the focus, and the keyboard
    // notifications follow. An observer left behind by the released form would be called here.
    auto other = addInput();
    ASSERT_TRUE(other->textField()->becomeFirstResponder());
    ASSERT_TRUE(other->textField()->resignFirstResponder());
    postWillShow(endFrame({0, 400, 375, 267}));
    postWillHide();

    EXPECT_TRUE(weakForm.expired());
    for (const auto& view : weakViews)
        EXPECT_TRUE(view.expired());
}

} // namespace
