/*
 * Drives text fields through typing, deleting, clearing, the return key and changes of focus, and
 * compares the text, the cursor and the exact sequence of delegate calls. RecordingDelegate writes
 * each call into a log that several fields can share, so calls from different fields fall into one
 * order. The fixture hangs its fields in a container under the root view, because a field can take
 * focus only inside a window. Tests with several steps empty the log in between, so that a
 * comparison covers just the calls of its own step. Ranges and cursor positions count UTF-16
 * units, not characters.
 */
#include "UITestSupport.hpp"

#include <tessaline/platform/TestHooks.hpp>
#include <tessaline/platform/ui/TextField.hpp>
#include <tessaline/platform/ui/Toolbar.hpp>

#include <set>

namespace {

using namespace tessaline::platform::ui;
using tessaline::platform::UTF16Range;
using Operation = TextFieldDelegate::Operation;
using uitest::Log;

// The default for a delegate that leaves nothing out; tests pass a smaller set to act as one that
// lacks some calls.
const std::set<Operation> allOperations = {
    Operation::shouldBeginEditing, Operation::didBeginEditing, Operation::shouldEndEditing,
    Operation::didEndEditing,      Operation::shouldClear,     Operation::shouldChangeCharacters,
    Operation::shouldReturn,
};

/// Logs every call as "name.call" and answers each "should" as set (true until set).
class RecordingDelegate : public TextFieldDelegate {
public:
    RecordingDelegate(std::string name, std::shared_ptr<Log> log,
                      std::set<Operation> implemented = allOperations)
        : name_(std::move(name)), log_(std::move(log)), implemented_(std::move(implemented)) {}

    // Looked up at each call, so a test can change the answers between two steps.
    std::set<Operation> refused;

    // The field goes by this answer, not by the methods below, which exist either way: an
    // operation left out is not called and counts as allowed.
    bool implements(Operation operation) const override { return implemented_.contains(operation); }
    bool textFieldShouldBeginEditing(TextField&) override {
        return answer("shouldBegin", Operation::shouldBeginEditing);
    }
    void textFieldDidBeginEditing(TextField&) override { add("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override {
        return answer("shouldEnd", Operation::shouldEndEditing);
    }
    // The entry differs if the field still has focus at this point, so each expected "didEnd" also
    // proves that focus was given up before the delegate was told.
    void textFieldDidEndEditing(TextField& field) override {
        add(field.isFirstResponder() ? "didEnd while still first responder" : "didEnd");
    }
    bool textFieldShouldClear(TextField&) override {
        return answer("shouldClear", Operation::shouldClear);
    }
    // The range and the replacement become part of the entry: deleting the b of "ab" is logged as
    // shouldChange(1,1,"").
    bool textFieldShouldChangeCharacters(TextField&, UTF16Range range,
                                         const std::string& replacement) override {
        return answer("shouldChange(" + std::to_string(range.location) + "," +
                          std::to_string(range.length) + ",\"" + replacement + "\")",
                      Operation::shouldChangeCharacters);
    }
    bool textFieldShouldReturn(TextField&) override {
        return answer("shouldReturn", Operation::shouldReturn);
    }

private:
    void add(const std::string& call) { log_->push_back(name_ + "." + call); }
    // Logs before it answers, so a refused request leaves an entry too.
    bool answer(const std::string& call, Operation operation) {
        add(call);
        return !refused.contains(operation);
    }

    std::string name_;
    // Shared with the test, which can still read the log after the delegate is gone.
    std::shared_ptr<Log> log_;
    std::set<Operation> implemented_;
};

class TextFieldTest : public uitest::UITest {
protected:
    void SetUp() override {
        Application::shared().setRootViewController(root_);
        root_->view()->addSubview(container_);
    }

    /// A field in the container, its edits counted.
    TextFieldPtr addField(const std::string& name,
                          std::set<Operation> implemented = allOperations) {
        // Each field sits 40 below the one before it, the first at y = 0, so they do not overlap.
        auto field = TextField::create({0, 40.0 * double(fields_.size()), 200, 40});
        auto delegate = std::make_shared<RecordingDelegate>(name, log_, std::move(implemented));
        field->setDelegate(delegate);
        field->addAction([this] { ++editingChanged_; }, ControlEvent::editingChanged);
        container_->addSubview(field);
        fields_.push_back(field);
        // Keeps the delegate alive, since the field does not own it; without this, the field would
        // act as if it had none once this function returned.
        delegates_.push_back(delegate);
        return field;
    }
    // Counts in the order of the addField calls; an index that was not added throws.
    RecordingDelegate& delegate(std::size_t index) { return *delegates_.at(index); }

    std::shared_ptr<ViewController> root_ = ViewController::create();
    ViewPtr container_ = View::create({0, 0, 375, 300});
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
    std::vector<TextFieldPtr> fields_;
    std::vector<std::shared_ptr<RecordingDelegate>> delegates_;
    int editingChanged_ = 0;
};

// Typing -----------------------------------------------------------------------------------------

TEST_F(TextFieldTest, EachTypedEditAsksOnlyAnImplementedOperationAndAppliesOnlyWhenAllowed) {
    struct Edit {
        const char* name;
        // The one operation this edit may ask about, and the one that is left out or refused in
        // the matching delegate cases.
        Operation asked;
        std::function<bool(TextField&)> perform;
        std::string editedText; // after an allowed edit of "ab"
        std::string call;
    };
    // Each edit starts from "ab" with the cursor at 2, where setText leaves it. Typing therefore
    // replaces the empty range (2,0) and backspace the range (1,1). Pasting is a single insertText
    // call, so three letters are asked about once, not three times.
    const std::vector<Edit> edits = {
        {"type", Operation::shouldChangeCharacters, [](TextField& f) { return f.insertText("c"); },
         "abc", "shouldChange(2,0,\"c\")"},
        {"paste", Operation::shouldChangeCharacters,
         [](TextField& f) { return f.insertText("cde"); }, "abcde", "shouldChange(2,0,\"cde\")"},
        {"backspace", Operation::shouldChangeCharacters,
         [](TextField& f) { return f.deleteBackward(); }, "a", "shouldChange(1,1,\"\")"},
        {"clear", Operation::shouldClear, [](TextField& f) { return f.clear(); }, "",
         "shouldClear"},
    };
    // The first three kinds leave nobody to ask, and the edit then goes ahead just as if it had
    // been allowed; only a refusal stops it.
    enum class Delegate { none, released, absentOperation, allows, refuses };
    const std::vector<std::pair<const char*, Delegate>> delegates = {
        {"no delegate", Delegate::none},
        {"released delegate", Delegate::released},
        {"operation absent", Delegate::absentOperation},
        {"allows", Delegate::allows},
        {"refuses", Delegate::refuses},
    };
    for (const auto& edit : edits)
        for (const auto& [delegateName, kind] : delegates) {
            SCOPED_TRACE(std::string(edit.name) + ", " + delegateName);
            auto log = std::make_shared<Log>();
            auto implemented = allOperations;
            // Takes away just the operation in question, so a question about a different one would
            // still reach the log and fail the comparison.
            if (kind == Delegate::absentOperation)
                implemented.erase(edit.asked);
            auto delegate = std::make_shared<RecordingDelegate>("d", log, implemented);
            if (kind == Delegate::refuses)
                delegate->refused = {edit.asked};
            auto field = TextField::create();
            if (kind != Delegate::none)
                field->setDelegate(delegate);
            // This was the last owner, so the delegate is destroyed while the field is still set
            // up to use it.
            if (kind == Delegate::released)
                delegate.reset();
            int changes = 0;
            field->addAction([&] { ++changes; }, ControlEvent::editingChanged);
            // Comes after the action is attached, so the single change counted below also shows
            // that setText sends no event.
            field->setText("ab");

            const bool applied = kind != Delegate::refuses;
            EXPECT_EQ(edit.perform(*field), applied);
            EXPECT_EQ(field->text(), applied ? edit.editedText : "ab");
            EXPECT_EQ(changes, applied ? 1 : 0);
            const bool asked = kind == Delegate::allows || kind == Delegate::refuses;
            EXPECT_EQ(*log, asked ? Log{"d." + edit.call} : Log{});
        }
}

TEST_F(TextFieldTest, ReturnKeyAnswersTheDelegateOrTrueWithoutIt) {
    auto field = addField("a");
    EXPECT_TRUE(field->returnKey());
    delegate(0).refused = {Operation::shouldReturn};
    EXPECT_FALSE(field->returnKey());
    EXPECT_EQ(*log_, (Log{"a.shouldReturn", "a.shouldReturn"}));

    // With nothing implemented the delegate is not asked, so the refusal set on the next line has
    // no effect and the answer stays true.
    auto silent = addField("b", {});
    delegate(1).refused = {Operation::shouldReturn};
    EXPECT_TRUE(silent->returnKey());
    // Both entries come from the first field, and pressing return counts as no edit in either.
    EXPECT_EQ(log_->size(), 2u);
    EXPECT_EQ(editingChanged_, 0);
}

TEST_F(TextFieldTest, TextSetInCodeAsksAndSendsNothingAndPutsTheCursorAtTheEnd) {
    auto field = addField("a");
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->hasText());
    field->setText("1😀");
    EXPECT_EQ(field->text(), "1😀");
    // The emoji takes two UTF-16 units, so the end of these two characters is at 1 + 2 = 3, with
    // nothing selected.
    EXPECT_EQ(field->selectedRange(), (UTF16Range{3, 0}));
    EXPECT_TRUE(log_->empty());
    EXPECT_EQ(editingChanged_, 0);

    // The next keystroke lands at the end.
    field->insertText("2");
    EXPECT_EQ(field->text(), "1😀2");
    EXPECT_EQ(*log_, (Log{"a.shouldChange(3,0,\"2\")"}));
}

TEST_F(TextFieldTest, BackspaceWithNothingBeforeTheCursorAsksNothing) {
    auto field = addField("a");
    EXPECT_FALSE(field->deleteBackward()); // empty
    field->setText("12");
    // There is text now, but all of it lies after the cursor, which backspace does not touch.
    field->setSelectedRange({0, 0});
    EXPECT_FALSE(field->deleteBackward());      // cursor at the start
    EXPECT_FALSE(TextField::create()->clear()); // no clear button on an empty field
    EXPECT_TRUE(log_->empty());
    EXPECT_EQ(editingChanged_, 0);
    EXPECT_EQ(field->text(), "12");
}

TEST_F(TextFieldTest, BackspaceDeletesTheWholeCharacterBeforeTheCursor) {
    struct Case {
        const char* name;
        std::string text;
        UTF16Range cursor;
        std::string asked;
        std::string left;
        std::size_t cursorAfter;
    };
    // The range covers one whole visible character. The thumb and its skin tone take two units
    // each, so backspace at 5 removes (1,4); a flag is a pair of two-unit symbols, which gives
    // (0,4); e and its combining accent take one unit each, which gives (0,2). Where text is
    // selected, just the selection goes and the character before it stays.
    const std::vector<Case> cases = {
        {"plain digit", "12", {2, 0}, "shouldChange(1,1,\"\")", "1", 1},
        {"outside the basic plane", "1😀", {3, 0}, "shouldChange(1,2,\"\")", "1", 1},
        {"emoji with skin tone", "a👍🏽", {5, 0}, "shouldChange(1,4,\"\")", "a", 1},
        {"flag", "🇧🇷x", {4, 0}, "shouldChange(0,4,\"\")", "x", 0},
        {"combining accent", "e\u0301!", {2, 0}, "shouldChange(0,2,\"\")", "!", 0},
        {"mid text", "abc", {2, 0}, "shouldChange(1,1,\"\")", "ac", 1},
        {"selection", "12345", {1, 3}, "shouldChange(1,3,\"\")", "15", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round adds one more field to the same log, so the entries of the round before have
        // to go first.
        log_->clear();
        auto field = addField("a");
        field->setText(c.text);
        field->setSelectedRange(c.cursor);
        EXPECT_TRUE(field->deleteBackward());
        EXPECT_EQ(*log_, Log{"a." + c.asked});
        EXPECT_EQ(field->text(), c.left);
        // The cursor ends up where the deleted range began, as an empty selection.
        EXPECT_EQ(field->selectedRange(), (UTF16Range{c.cursorAfter, 0}));
    }
}

TEST_F(TextFieldTest, TypedTextReplacesTheSelectionAndTheCursorFollowsIt) {
    auto field = addField("a");
    field->setText("12345");
    field->setSelectedRange({1, 3});
    EXPECT_TRUE(field->insertText("😀"));
    EXPECT_EQ(*log_, (Log{"a.shouldChange(1,3,\"😀\")"}));
    EXPECT_EQ(field->text(), "1😀5");
    // The insertion began at 1 and the emoji adds two units, so the cursor comes to rest at 3,
    // right after it.
    EXPECT_EQ(field->selectedRange(), (UTF16Range{3, 0}));

    // A range is clamped to the text before it is asked about.
    field->setSelectedRange({10, 5});
    // The text is 4 units long, so the start is pulled back from 10 to 4, which leaves no room for
    // a length.
    EXPECT_EQ(field->selectedRange(), (UTF16Range{4, 0}));
    log_->clear();
    EXPECT_TRUE(field->replace({3, 9}, "x"));
    // Only one unit follows position 3, so the length of 9 shrinks to 1 and the delegate hears of
    // the shortened range.
    EXPECT_EQ(*log_, (Log{"a.shouldChange(3,1,\"x\")"}));
    EXPECT_EQ(field->text(), "1😀x");
}

TEST_F(TextFieldTest, ShowsItsTextOrPlaceholderAndASecureOneOnlyAsBullets) {
    auto field = TextField::create();
    field->setAttributedPlaceholder(AttributedString("Senha"));
    // An empty field reports no text at all rather than an empty one, and lists its placeholder as
    // an attribute.
    EXPECT_EQ(field->debugText(), std::nullopt);
    EXPECT_EQ(field->debugAttributes(), (std::vector<std::string>{"placeholder=Senha"}));

    field->setSecureTextEntry(true);
    field->setText("s3nh@👍🏽");
    // One bullet per visible character: five plain ones and the thumb with its skin tone make six,
    // although the text has nine UTF-16 units. The placeholder drops out of the attributes once
    // there is text.
    EXPECT_EQ(field->debugText(), "••••••");
    EXPECT_EQ(field->debugAttributes(), (std::vector<std::string>{"secure"}));

    field->setSecureTextEntry(false);
    field->setEnabled(false);
    // The real text comes back, so the bullets affect only what is shown, not what is stored.
    EXPECT_EQ(field->debugText(), "s3nh@👍🏽");
    EXPECT_EQ(field->debugAttributes(), (std::vector<std::string>{"disabled"}));
}

// Focus -----------------------------------------------------------------------------------------

TEST_F(TextFieldTest, FocusMovingBetweenFieldsAsksTheNewThenEndsTheOldThenBeginsTheNew) {
    auto a = addField("a");
    auto b = addField("b");
    EXPECT_TRUE(a->becomeFirstResponder());
    // take hands over the entries so far and leaves the log empty for the next step.
    EXPECT_EQ(uitest::take(log_), (Log{"a.shouldBegin", "a.didBegin"}));
    EXPECT_TRUE(a->becomeFirstResponder()); // already: nothing asked
    EXPECT_TRUE(log_->empty());

    EXPECT_TRUE(b->becomeFirstResponder());
    // b is asked before a is disturbed, and begins only after a has agreed and ended, so two
    // fields are not being edited at once.
    EXPECT_EQ(uitest::take(log_), (Log{"b.shouldBegin", "a.shouldEnd", "a.didEnd", "b.didBegin"}));
    EXPECT_TRUE(b->isFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(Application::shared().firstResponder(), b);

    EXPECT_TRUE(b->resignFirstResponder());
    EXPECT_EQ(uitest::take(log_), (Log{"b.shouldEnd", "b.didEnd"}));
    EXPECT_EQ(Application::shared().firstResponder(), nullptr);
    EXPECT_TRUE(b->resignFirstResponder()); // no longer: nothing asked
    EXPECT_TRUE(log_->empty());
}

TEST_F(TextFieldTest, ARefusalKeepsFocusWhereItWas) {
    auto a = addField("a");
    auto b = addField("b");
    ASSERT_TRUE(a->becomeFirstResponder());
    log_->clear();

    delegate(0).refused = {Operation::shouldEndEditing};
    // b agrees but a does not let go, so b gets no didBegin and focus stays with a.
    EXPECT_FALSE(b->becomeFirstResponder());
    EXPECT_EQ(uitest::take(log_), (Log{"b.shouldBegin", "a.shouldEnd"}));
    EXPECT_FALSE(a->resignFirstResponder());
    EXPECT_EQ(uitest::take(log_), (Log{"a.shouldEnd"}));
    EXPECT_TRUE(a->isFirstResponder());

    delegate(0).refused = {};
    delegate(1).refused = {Operation::shouldBeginEditing};
    // Here b itself declines, and a is not even asked whether it would end.
    EXPECT_FALSE(b->becomeFirstResponder());
    EXPECT_EQ(uitest::take(log_), (Log{"b.shouldBegin"}));
    EXPECT_TRUE(a->isFirstResponder());
}

TEST_F(TextFieldTest, OnlyAnEnabledFieldInAWindowBecomesFirstResponderEvenWhileHidden) {
    auto hidden = addField("hidden");
    hidden->setHidden(true);
    EXPECT_TRUE(hidden->becomeFirstResponder());
    // Focus is given up again so that the final check for no responder speaks for the fields that
    // follow.
    EXPECT_TRUE(hidden->resignFirstResponder());

    auto disabled = addField("disabled");
    disabled->setEnabled(false);
    EXPECT_FALSE(disabled->becomeFirstResponder());
    auto offScreen = addField("off screen");
    offScreen->removeFromSuperview();
    EXPECT_FALSE(offScreen->becomeFirstResponder());
    EXPECT_FALSE(View::create()->becomeFirstResponder()); // a plain view never can
    // Only the hidden field appears in the log: a disabled or detached one is turned down before
    // its delegate is asked.
    EXPECT_EQ(uitest::take(log_),
              (Log{"hidden.shouldBegin", "hidden.didBegin", "hidden.shouldEnd", "hidden.didEnd"}));
    EXPECT_EQ(Application::shared().firstResponder(), nullptr);
}

TEST_F(TextFieldTest, EndEditingResignsAResponderInsideTheViewAskingUnlessForced) {
    auto a = addField("a");
    auto elsewhere = View::create();
    root_->view()->addSubview(elsewhere);
    ASSERT_TRUE(a->becomeFirstResponder());
    log_->clear();
    delegate(0).refused = {Operation::shouldEndEditing};

    // True is also the answer when there is no responder inside the view, so it does not mean that
    // something was ended.
    EXPECT_TRUE(elsewhere->endEditing(true)); // not inside: untouched
    EXPECT_FALSE(root_->view()->endEditing(false));
    EXPECT_EQ(uitest::take(log_), (Log{"a.shouldEnd"}));
    EXPECT_TRUE(a->isFirstResponder());

    // Forcing skips the question, so the refusal set above no longer counts, but the delegate
    // still hears that editing ended.
    EXPECT_TRUE(root_->view()->endEditing(true));
    EXPECT_EQ(uitest::take(log_), (Log{"a.didEnd"}));
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_EQ(Application::shared().keyboardView(), nullptr);
    EXPECT_TRUE(root_->view()->endEditing(false)); // none left
}

TEST_F(TextFieldTest, AResponderThatLeavesItsWindowEndsUnasked) {
    auto a = addField("a");
    // A refusal would stop any ending that is asked for, so each ending below proves that no
    // question was put.
    delegate(0).refused = {Operation::shouldEndEditing};
    ASSERT_TRUE(a->becomeFirstResponder());
    log_->clear();

    // Moving within the window keeps focus.
    root_->view()->addSubview(a);
    EXPECT_TRUE(a->isFirstResponder());

    // The field's superview leaves: the field is told, not asked.
    root_->view()->addSubview(container_);
    // Brings the field back into the container, which is itself in the window again, so that
    // removing the container takes the field along. Focus survives both moves, and neither adds to
    // the log.
    container_->addSubview(a);
    container_->removeFromSuperview();
    EXPECT_EQ(uitest::take(log_), (Log{"a.didEnd"}));
    EXPECT_EQ(Application::shared().firstResponder(), nullptr);
    EXPECT_EQ(Application::shared().keyboardView(), nullptr);

    // Taken into a view outside any window.
    root_->view()->addSubview(a);
    // The field hangs directly under the root view again and can therefore take focus anew.
    ASSERT_TRUE(a->becomeFirstResponder());
    log_->clear();
    // The new view belongs to no window, so moving the field into it counts as leaving, although
    // the field was never removed explicitly.
    View::create()->addSubview(a);
    EXPECT_EQ(uitest::take(log_), (Log{"a.didEnd"}));
    EXPECT_FALSE(a->isFirstResponder());
}

TEST_F(TextFieldTest, AResponderWhoseWindowEndsOrIsResetIsForgotten) {
    auto window = Window::create({0, 0, 375, 667});
    auto field = TextField::create();
    // Held in a local so that the delegate outlives the window: an empty log then means that
    // nothing was sent, not that nobody was left to hear it.
    auto delegate = std::make_shared<RecordingDelegate>("a", log_);
    field->setDelegate(delegate);
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    log_->clear();

    // Ends the window while its field has focus. The field object lives on in this test, yet it
    // gets no didEnd, unlike a field that is taken out of a living window.
    window.reset();
    EXPECT_EQ(Application::shared().firstResponder(), nullptr);
    EXPECT_EQ(Application::shared().keyboardView(), nullptr);
    EXPECT_TRUE(log_->empty());

    auto a = addField("b");
    ASSERT_TRUE(a->becomeFirstResponder());
    log_->clear();
    // The reset drops the responder just as silently, though the field and its delegate both still
    // exist.
    tessaline::platform::TestHooks::reset(Application::shared());
    EXPECT_EQ(Application::shared().firstResponder(), nullptr);
    EXPECT_EQ(Application::shared().keyboardView(), nullptr);
    EXPECT_TRUE(log_->empty());
    EXPECT_FALSE(a->isFirstResponder());
}

} // namespace
