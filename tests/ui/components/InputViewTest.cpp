/*
 * Checks how a labelled input is built, how it judges and reports its text, how it looks in each
 * state and how it reacts to touches. Most tests show an input with a recording owner, act on it
 * through the driver or by direct calls, and then compare two things: the owner's log and a
 * one-line description of the look. Reading the log also empties it, so each comparison covers
 * just what happened since the previous one. The end of editing is reported with a delay, which
 * the tests cross by advancing a virtual clock.
 */
#include "InputTestSupport.hpp"

#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/Font.hpp>
#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::inputtest {
namespace {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::LayoutAttribute;
using Log = std::vector<std::string>;

// Names a colour by comparing it with the listed ones in order, so that a failed comparison prints
// a readable name. The first match wins, and a colour missing from the list comes out as "other".
std::string colourName(const Color& colour) {
    struct Named {
        const char* name;
        const Color& colour;
    };
    for (const auto& named : {
             Named{"cerise", Palette::cerise()},
             Named{"greyishBrown", Palette::greyishBrown()},
             Named{"greyish", Palette::greyish()},
             Named{"fadedCerise", Palette::fadedCerise()},
             Named{"lightGrey", Palette::lightGrey()},
             Named{"lipstick", Palette::lipstick()},
             Named{"fadedLightGrey", Palette::fadedLightGrey()},
             Named{"white", Color::white()},
         })
        if (named.colour == colour)
            return named.name;
    return "other";
}

// A colour that is not set reads "none", which keeps it apart from "other", a colour that is set
// but not listed.
std::string colourName(const std::optional<Color>& colour) {
    return colour ? colourName(*colour) : "none";
}

/// The input's look in one line: name label, field text and frame colours, the icon and the
/// hint line.
std::string look(const InputView& input) {
    // The parts are read through their own hidden flags, not through visibility on screen, so the
    // description also works for an input that has never been added to a window.
    const auto& icon = *input.validationView();
    std::string iconText = "no icon";
    if (!icon.isHidden()) {
        const auto& image = icon.imageView()->image();
        // An icon that shows without an image reads "(none)", so it cannot be mistaken for a
        // hidden one.
        iconText = "icon " + (image ? image->name() : std::string("(none)"));
    }
    // The hint line counts as shown only if neither its container nor the label inside is hidden.
    const bool hint = !input.hintContainer()->isHidden() && !input.inputHint()->isHidden();
    return "name " + colourName(input.inputName()->textColor()) + ", text " +
           colourName(input.textField()->textColor()) + ", frame " +
           colourName(input.margin()->backgroundColor()) + ", " + iconText + (hint ? ", hint" : "");
}

// The expected descriptions are compared as whole strings, so a change in any one part fails the
// test. Where the hint shows, a test appends ", hint" to them.
const std::string idle = "name greyishBrown, text greyishBrown, frame lightGrey, no icon";
const std::string editing = "name cerise, text greyishBrown, frame fadedCerise, no icon";
const std::string invalid = "name lipstick, text greyishBrown, frame lipstick, icon icoError";

// Creation.

TEST(InputViewBuildTest, BuildsTheBoxAroundAFieldItIsTheDelegateOf) {
    testing::VirtualTime time;
    auto input = InputView::create("Celular", "Com DDD", false);
    const auto& field = *input->textField();

    EXPECT_EQ(field.textAlignment(), platform::ui::TextAlignment::left);
    EXPECT_EQ(field.font(), Font::systemFont(16));
    // The cast picks the delegate part of the input, whose address is the one the field holds. The
    // same goes for the validation view below.
    EXPECT_EQ(field.delegate().get(), static_cast<platform::ui::TextFieldDelegate*>(input.get()));
    EXPECT_EQ(input->validationView()->delegate().get(),
              static_cast<InputValidationViewDelegate*>(input.get()));
    // Exactly one action is expected, since a second one for the same event would handle each
    // keystroke twice.
    EXPECT_EQ(field.actionCount(platform::ui::ControlEvent::editingChanged), 1u);
    EXPECT_EQ(input->backgroundColor(), Color::clear());
    EXPECT_EQ(input->background()->backgroundColor(), Color::white());
    EXPECT_EQ(input->inputName()->text(), "Celular");
    EXPECT_EQ(input->inputHint()->text(), "Com DDD");
    EXPECT_EQ(look(*input), idle) << "the hint line shows only while editing";
    EXPECT_TRUE(input->isEditable());
    EXPECT_TRUE(input->isAddingCharacters());

    // The field sits under its name in the box, the icon beside them.
    ASSERT_EQ(input->mainStack()->arrangedSubviews().size(), 2u);
    EXPECT_EQ(input->mainStack()->arrangedSubviews()[0], input->margin());
    EXPECT_EQ(input->mainStack()->arrangedSubviews()[1], input->hintContainer());
    ASSERT_EQ(input->stack()->arrangedSubviews().size(), 2u);
    EXPECT_EQ(input->stack()->arrangedSubviews()[1], input->validationView());
    auto column =
        std::dynamic_pointer_cast<platform::ui::StackView>(input->stack()->arrangedSubviews()[0]);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->arrangedSubviews(),
              (std::vector<platform::ui::ViewPtr>{input->inputName(), input->textField()}));

    // Collects the row's distance to the background for each edge. The right and bottom values are
    // negative because the constant is added to the background's edge: 12 points inside the right
    // edge is -12.
    std::map<LayoutAttribute, double> insets;
    for (const auto& constraint : input->stack()->constraints())
        if (constraint->secondItem() == input->background().get())
            insets[constraint->firstAttribute()] = constraint->constant();
    EXPECT_EQ(insets, (std::map<LayoutAttribute, double>{{LayoutAttribute::left, 12},
                                                         {LayoutAttribute::right, -12},
                                                         {LayoutAttribute::top, 9},
                                                         {LayoutAttribute::bottom, -9}}));
    // The heights go into a list instead of a single variable, so a second, competing height
    // constraint on the box would fail the comparison too.
    std::vector<double> heights;
    for (const auto& constraint : input->margin()->constraints())
        if (constraint->firstAttribute() == LayoutAttribute::height)
            heights.push_back(constraint->constant());
    EXPECT_EQ(heights, std::vector<double>{56});

    input->layoutIfNeeded();
    EXPECT_EQ(input->margin()->layer().cornerRadius(), 5);
    EXPECT_EQ(input->background()->layer().cornerRadius(), 5);
}

TEST(InputViewBuildTest, ShowsNoNameLabelWithoutAName) {
    auto input = InputView::create(std::nullopt, std::nullopt, true);
    EXPECT_TRUE(input->inputName()->isHidden());
    // The counterpart with a name shows that the label is hidden for the missing name and not in
    // general.
    EXPECT_FALSE(InputView::create("E-mail", std::nullopt, true)->inputName()->isHidden());
}

TEST(InputViewBuildTest, APlaceholderIsGreyishAtThirteenPointsAndNoneKeepsIt) {
    auto input = InputView::create("Nome", std::nullopt, true);
    input->setPlaceholder("Seu nome");
    // Kept as a copy for the last check: after the placeholder is set to nothing, the input
    // reports none, but the field still holds this styled text.
    const auto placeholder = input->textField()->attributedPlaceholder();
    ASSERT_TRUE(placeholder.has_value());
    EXPECT_EQ(placeholder->string(), "Seu nome");
    EXPECT_EQ(placeholder->attributesAt(0).foregroundColor, Palette::greyish());
    EXPECT_EQ(placeholder->attributesAt(0).font, Font::systemFont(13));

    input->setPlaceholder(std::nullopt);
    EXPECT_EQ(input->placeholder(), std::nullopt);
    EXPECT_EQ(input->textField()->attributedPlaceholder(), placeholder);
}

// Validity.

TEST(InputViewValidityTest, FollowsAllowsEmptyAndTheValidatorAndIsReportedEveryTime) {
    const auto cpf = std::make_shared<CPFValidator>();
    // The rule behind the table has two steps. An empty text depends on `allowsEmpty` alone, even
    // with a validator; a text that is not empty depends on the validator alone, and passes if
    // there is none.
    struct Case {
        const char* name;
        bool allowsEmpty;
        ValidatorPtr validator;
        std::string text;
        bool valid;
    };
    // The check digits of 111.111.111-11 do add up, but a CPF made of one repeated digit is still
    // refused. That makes it a sharper test than a number with a wrong check digit.
    for (const auto& c : std::vector<Case>{
             {"empty allowed", true, nullptr, "", true},
             {"empty refused", false, nullptr, "", false},
             {"empty allowed, whatever the validator", true, cpf, "", true},
             {"empty refused, whatever the validator", false, cpf, "", false},
             {"text without validator", false, nullptr, "abc", true},
             {"text the validator takes", false, cpf, "529.982.247-25", true},
             {"text the validator refuses", true, cpf, "111.111.111-11", false},
         }) {
        SCOPED_TRACE(c.name);
        auto input = InputView::create("Campo", std::nullopt, c.allowsEmpty);
        EXPECT_EQ(input->isValid(), c.allowsEmpty) << "at creation, with no validator yet";
        auto owner = std::make_shared<RecordingOwner>();
        input->setDelegate(owner);

        // Setting a validator judges the current text at once. The text is still empty here, so
        // the result follows `allowsEmpty`, and no value line is logged because the text has not
        // changed.
        input->setValidator(c.validator);
        EXPECT_EQ(owner->take(), Log{c.allowsEmpty ? "valid" : "invalid"});

        // An assignment logs the value first and the validity second. The order matters, as the
        // log is compared line by line.
        const Log change{"value \"" + c.text + "\"", c.valid ? "valid" : "invalid"};
        input->setText(c.text);
        EXPECT_EQ(input->isValid(), c.valid);
        EXPECT_EQ(owner->take(), change);
        input->setText(c.text);
        EXPECT_EQ(owner->take(), change) << "reported again although nothing changed";
    }
}

class InputViewOwnerTest : public InputScreenTest {};

TEST_F(InputViewOwnerTest, AnOwnerOfTheValidityOnlyGetsNothingElse) {
    // `show` installs the recording owner, so the owner under test has to be set afterwards to
    // take its place.
    auto input = show(phoneInput());
    auto owner = std::make_shared<ValidityOnlyOwner>();
    input->setDelegate(owner);

    ASSERT_TRUE(driver_.tap(*input));
    driver_.type("11");
    input->resignFirstResponder();
    // Goes well past the half-second delay, so the end-of-editing report comes due during the
    // test. The owner does not implement that callback and must get through it unharmed.
    time_.advance(1);
    // One result for each of the two digits typed, both false because the number is incomplete.
    // Focusing and ending the editing add no result.
    EXPECT_EQ(owner->results, (std::vector<bool>{false, false}));
}

TEST_F(InputViewOwnerTest, AnInputWhoseOwnerHasGoneReportsNowhere) {
    auto input = phoneInput();
    auto owner = std::make_shared<RecordingOwner>();
    input->setDelegate(owner);
    // The local pointer was the owner's last reference. The input must not keep its delegate
    // alive, and it goes on masking and validating without one.
    owner.reset();

    input->setText("11987654321");
    EXPECT_EQ(input->text(), "(11) 98765-4321");
    EXPECT_TRUE(input->isValid());
    EXPECT_EQ(input->delegate(), nullptr);
}

// Typing and assigning.

class InputViewTypingTest : public InputScreenTest {};

TEST_F(InputViewTypingTest, TypingIntoAPhoneInputFormatsEachKeystroke) {
    auto input = show(phoneInput());
    ASSERT_TRUE(driver_.tap(*input));
    owner_->take();

    ASSERT_TRUE(driver_.type("1198765432"));
    EXPECT_EQ(input->text(), "(11) 98765-432");
    // Ten digits with two lines each. The literals the mask adds come with their digit and cause
    // no reports of their own.
    EXPECT_EQ(owner_->log.size(), 20u) << "a value and a validity per keystroke";
    owner_->take();

    driver_.type("1");
    EXPECT_EQ(input->text(), "(11) 98765-4321");
    EXPECT_EQ(owner_->take(), (Log{"value \"(11) 98765-4321\"", "valid"}));

    // The text stays the same, but the keystroke is still reported. An owner therefore cannot read
    // a report as proof of a change.
    driver_.type("2");
    EXPECT_EQ(input->text(), "(11) 98765-4321") << "a twelfth digit does not fit the mask";
    EXPECT_EQ(owner_->take(), (Log{"value \"(11) 98765-4321\"", "valid"}));
}

TEST_F(InputViewTypingTest, AnUnmaskedFieldReportsEachKeystrokeOnce) {
    auto input = show(InputView::create("Nome", std::nullopt, false));
    ASSERT_TRUE(driver_.tap(*input));
    owner_->take();

    // Two keystrokes and one deletion give three pairs of lines. The "é" counts as one keystroke
    // and goes with one backspace, although it takes two bytes in UTF-8.
    driver_.type("Zé");
    driver_.backspace();
    EXPECT_EQ(input->text(), "Z");
    EXPECT_EQ(owner_->take(),
              (Log{"value \"Z\"", "valid", "value \"Zé\"", "valid", "value \"Z\"", "valid"}));
}

TEST_F(InputViewTypingTest, ADeletionLeavesTheEditingLookForTheNextChange) {
    // A change made while the field is not editing turns the look to editing only after a
    // typed deletion (or when the text is empty).
    struct Case {
        const char* name;
        bool deleteLast;
        // The look after a complete number is assigned to the field while it is not being edited.
        // Both rounds assign the same number, so the difference comes from the last typed edit
        // alone.
        std::string lookAfter;
    };
    for (const auto& c : std::vector<Case>{
             {"last edit typed", false, invalid},
             {"last edit deleted", true, editing},
         }) {
        SCOPED_TRACE(c.name);
        auto input = show(phoneInput());
        ASSERT_TRUE(driver_.tap(*input));
        driver_.type("119");
        if (c.deleteLast)
            driver_.backspace();
        // The flag records the direction of the last edit and outlives the editing itself, which
        // is what the assignment further down depends on.
        EXPECT_EQ(input->isAddingCharacters(), !c.deleteLast);
        EXPECT_EQ(look(*input), editing);
        // Both "(11) 9" and "(11" are incomplete numbers, so ending the editing gives the invalid
        // look in either round and the same starting point for the next step.
        input->resignFirstResponder();
        EXPECT_EQ(look(*input), invalid);

        input->setText("11987654321");
        EXPECT_EQ(look(*input), c.lookAfter);
        input->removeFromSuperview();
    }
}

TEST_F(InputViewTypingTest, AssigningReformatsThroughTheMaskAndNoTextDoesNothing) {
    auto input = show(phoneInput());
    owner_->take();

    input->setText("11987654321");
    EXPECT_EQ(input->text(), "(11) 98765-4321");
    EXPECT_EQ(owner_->take(), (Log{"value \"(11) 98765-4321\"", "valid"}));

    // Neither call touches the text or logs a line. Assigning an empty string is a different
    // matter: that does count as a change.
    input->setText(std::nullopt);
    input->clear();
    EXPECT_EQ(input->text(), "(11) 98765-4321");
    EXPECT_EQ(owner_->take(), Log{});

    // These are 16 digits against a mask of 15 characters, so the editor refuses the whole text. A
    // text with only one digit too many would have been cut to fit instead.
    input->setText("1198765432101234");
    EXPECT_EQ(input->text(), "") << "a text longer than the mask empties the field";
    EXPECT_EQ(owner_->take(), (Log{"value \"\"", "invalid"}));
}

// Looks.

class InputViewLookTest : public InputScreenTest {};

TEST_F(InputViewLookTest, EditingShowsTheHintAndEndingShowsTheResult) {
    struct Case {
        const char* name;
        std::string typed;
        std::string endLook;
    };
    // The outcome of ending depends on the text. A valid number gets the check icon and loses the
    // hint, an incomplete one gets the error icon and keeps the hint, and an empty field goes back
    // to the idle look although this input does not allow empty text.
    for (const auto& c : std::vector<Case>{
             {"valid", "11987654321",
              "name greyishBrown, text greyishBrown, frame lightGrey, icon icoCheck"},
             {"invalid, the hint left as it was", "119", invalid + ", hint"},
             {"empty, although refused", "", idle},
         }) {
        SCOPED_TRACE(c.name);
        auto input = show(phoneInput("Com DDD"));
        ASSERT_TRUE(driver_.tap(*input));
        EXPECT_EQ(look(*input), editing + ", hint");
        driver_.type(c.typed);
        input->resignFirstResponder();
        EXPECT_EQ(look(*input), c.endLook);
        // The validation view has three states: valid, invalid and not judged. An empty field must
        // leave it not judged, which a plain false would hide.
        EXPECT_EQ(input->validationView()->isValid(),
                  c.typed.empty() ? std::nullopt : std::optional<bool>(input->isValid()));

        ASSERT_TRUE(driver_.tap(*input));
        EXPECT_EQ(look(*input), editing + ", hint") << "editing again hides the icon";
        input->resignFirstResponder();
        // The root view would otherwise keep the input on screen at the same frame as the one
        // shown in the next round.
        input->removeFromSuperview();
    }
}

TEST_F(InputViewLookTest, NotEditableGreysOutUntilEditableAgain) {
    auto input = show(phoneInput());
    input->setText("11987");
    owner_->take();

    // Disabling changes the look alone. The text stays in the field and the owner hears nothing,
    // which the empty log below confirms.
    input->setEditable(false);
    EXPECT_FALSE(input->isEditable());
    EXPECT_FALSE(input->textField()->isEnabled());
    EXPECT_EQ(look(*input), "name greyish, text greyish, frame lightGrey, no icon");
    EXPECT_EQ(colourName(input->background()->backgroundColor()), "fadedLightGrey");
    // The result of the tap is ignored on purpose; what counts is that no view has the focus
    // afterwards.
    driver_.tap(*input);
    EXPECT_EQ(driver_.firstResponder(), nullptr) << "it takes no touches";
    EXPECT_EQ(owner_->take(), Log{});

    // Unlike disabling, enabling handles the current text again as a change, so the owner receives
    // a value and a validity although the text is the same as before.
    input->setEditable(true);
    EXPECT_TRUE(input->textField()->isEnabled());
    EXPECT_EQ(colourName(input->background()->backgroundColor()), "white");
    EXPECT_EQ(owner_->take(), (Log{"value \"(11) 987\"", "invalid"})) << "the change reruns";
    ASSERT_TRUE(driver_.tap(*input));
    EXPECT_EQ(driver_.firstResponder(), input->textField());
    EXPECT_EQ(look(*input), editing);
}

// Editing reports.

class InputViewEditingTest : public InputScreenTest {};

TEST_F(InputViewEditingTest, TheEndOfEditingIsReportedHalfASecondLater) {
    auto input = show(InputView::create("Nome", std::nullopt, true));
    owner_->take();

    ASSERT_TRUE(input->becomeFirstResponder());
    EXPECT_EQ(driver_.firstResponder(), input->textField());
    EXPECT_EQ(owner_->take(), Log{"begin"});
    ASSERT_TRUE(input->resignFirstResponder());
    EXPECT_EQ(driver_.firstResponder(), nullptr);
    // Stops just short of the delay, and the next step of 0.01 reaches 0.5 exactly. Together they
    // fix the moment of the report from both sides.
    time_.advance(0.49);
    EXPECT_EQ(owner_->take(), Log{});
    time_.advance(0.01);
    EXPECT_EQ(owner_->take(), Log{"end"});

    // Editing again before the report does not hold it back.
    input->becomeFirstResponder();
    input->resignFirstResponder();
    time_.advance(0.2);
    input->becomeFirstResponder();
    // 0.2 and 0.3 seconds add up to the half second since the editing ended. The report arrives on
    // time, although the field has the focus again by then.
    time_.advance(0.3);
    EXPECT_EQ(owner_->take(), (Log{"begin", "begin", "end"}));
}

TEST_F(InputViewEditingTest, ThePendingReportKeepsTheInputAlive) {
    auto input = show(InputView::create("Nome", std::nullopt, true));
    std::weak_ptr<InputView> weak = input;
    input->becomeFirstResponder();
    input->resignFirstResponder();
    // The root view and the local pointer are the two references the test can drop. Whatever keeps
    // the input alive after that is the pending report.
    input->removeFromSuperview();
    input.reset();

    EXPECT_FALSE(weak.expired());
    owner_->take();
    // Once the report has run, it lets go of the input, so the weak pointer must expire without
    // any further step.
    time_.advance(0.5);
    EXPECT_EQ(owner_->take(), Log{"end"});
    EXPECT_TRUE(weak.expired());
}

// Touches.

class InputViewTouchTest : public InputScreenTest {
protected:
    /// The input at (20, 100), its parts framed as a layout would place them.
    InputViewPtr framedInput() {
        // Each frame is relative to the parent view. A point on screen is therefore the sum of the
        // offsets on the way down: 20 for the input, 1 for the box's border, 12 for the row and
        // 293 for the icon.
        auto input = show(phoneInput(), {20, 100, 335, 56});
        input->mainStack()->setFrame({0, 0, 335, 56});
        input->margin()->setFrame({0, 0, 335, 56});
        input->background()->setFrame({1, 1, 333, 54});
        input->stack()->setFrame({12, 9, 309, 36});
        input->stack()->arrangedSubviews()[0]->setFrame({0, 0, 289, 36});
        input->textField()->setFrame({0, 16, 289, 20});
        input->validationView()->setFrame({293, 10, 16, 16});
        return input;
    }
};

TEST_F(InputViewTouchTest, ATapAnywhereOnTheInputFocusesItsField) {
    struct Case {
        const char* name;
        platform::ui::Point point;
        bool focuses;
    };
    // The icon covers x 326 to 342 and y 120 to 136 on screen, and its point (334, 128) is the
    // centre. The edge point (20.5, 100.5) lies on the border, just outside the background that
    // starts at (21, 101).
    for (const auto& c : std::vector<Case>{
             {"on the field", {60, 130}, true},
             {"on the name", {60, 112}, true},
             {"on the frame's edge", {20.5, 100.5}, true},
             {"on the error icon", {20 + 1 + 12 + 293 + 8, 100 + 1 + 9 + 10 + 8}, true},
             {"beside the input", {10, 130}, false},
         }) {
        SCOPED_TRACE(c.name);
        auto input = framedInput();
        // An error icon that would empty the field, were its recogniser reached.
        input->setText("119");
        // Brings the error icon up without an editing session, so the field is not focused before
        // the tap.
        input->updateValidationView();
        owner_->take();

        // The result is not checked here, because one of the points lies outside the input. The
        // focus decides each case.
        driver_.tap(c.point);
        EXPECT_EQ(driver_.firstResponder(), c.focuses ? input->textField() : nullptr);
        EXPECT_EQ(input->text(), "(11) 9");
        input->resignFirstResponder();
        input->removeFromSuperview();
    }
}

TEST_F(InputViewTouchTest, ATapOnTheInputOrItsIconFocusesItsField) {
    for (bool onIcon : {false, true}) {
        SCOPED_TRACE(onIcon ? "on the icon" : "on the input");
        auto input = show(phoneInput());
        input->setText("119");
        input->updateValidationView();

        // The input and its icon are of unrelated view types, so the conditional needs the cast to
        // give both branches the common base type.
        platform::ui::View& target =
            onIcon ? static_cast<platform::ui::View&>(*input->validationView()) : *input;
        EXPECT_TRUE(driver_.tap(target));
        EXPECT_EQ(driver_.firstResponder(), input->textField());
        EXPECT_EQ(input->text(), "(11) 9") << "the error icon's recogniser is not reached";
        input->resignFirstResponder();
        input->removeFromSuperview();
    }
}

TEST_F(InputViewTouchTest, TheIconEmptiesTheFieldOnlyWhileItShowsTheError) {
    struct Case {
        const char* name;
        std::string text;
        // Tells whether the icon has been brought up before it is tapped. The first and last case
        // hold the same invalid text and differ only in this.
        bool shown;
        Log reported;
    };
    for (const auto& c : std::vector<Case>{
             {"not yet shown", "119", false, {}},
             {"ok", "11987654321", true, {}},
             {"error", "119", true, {"value \"\"", "invalid"}},
         }) {
        SCOPED_TRACE(c.name);
        auto input = show(phoneInput());
        input->setText(c.text);
        if (c.shown)
            input->updateValidationView();
        // Read back after masking, since the text assigned is raw digits: "119" is stored as "(11)
        // 9".
        const auto before = input->text();
        owner_->take();

        // The handler is called directly, because a tap on the icon through the driver goes to the
        // field and would never get here.
        input->validationView()->didTapValidation();
        EXPECT_EQ(owner_->take(), c.reported);
        EXPECT_EQ(input->text(), c.reported.empty() ? before : "");
        if (!c.reported.empty()) {
            // Emptying the field removes the error look at once, although the field was not being
            // edited.
            EXPECT_EQ(look(*input), editing);
        }
        input->removeFromSuperview();
    }
}

} // namespace
} // namespace tessaline::inputtest
