/*
 * Tests forms that are composed of several inputs, from single reports up to typing through a
 * simulated screen. Composing stacks the component views in the form and makes the form their
 * delegate. A validity report is stored in the view's component, then the form tells its
 * composable delegate about that view and, after it, whether all components are valid. The form
 * must be owned by a shared pointer before it composes, and it holds its delegates without owning
 * them, so a form may be its own delegate and still be freed.
 */
#include <gtest/gtest.h>

#include "flow/base/ViewModel.hpp"
#include "platform/ui/UITestSupport.hpp"
#include "ui/components/Composable.hpp"
#include "ui/components/KeyboardAvoider.hpp"
#include "ui/formatter/NumberSequenceFormatter.hpp"
#include "ui/validator/CPFValidator.hpp"
#include "ui/validator/RegexValidator.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/NotificationCenter.hpp>
#include <tessaline/platform/UnicodeCharacterSet.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::KeyboardType;
using platform::ui::TextAutocapitalizationType;
using platform::ui::TextAutocorrectionType;

/// A bare composable form.
class Form : public KeyboardAvoider, public Composable {};

/// A form as the flows build one: its own composable delegate and done delegate, ready for its
/// done action while it is valid.
class ProfileForm : public KeyboardAvoider,
                    public Composable,
                    public ComposableDelegate,
                    public KeyboardAvoiderDelegate {
public:
    // The setters are handed a shared pointer to the form itself, which does not exist yet while
    // the constructor runs, hence the separate step. Being its own delegate makes no ownership
    // cycle: the release test below expects such a form to be freed.
    static std::shared_ptr<ProfileForm> create() {
        auto form = std::make_shared<ProfileForm>();
        form->setComposableDelegate(form);
        form->setDoneDelegate(form);
        return form;
    }

    void validationStatusChangedValid(bool valid) override { validities.push_back(valid); }
    // The latest answer decides. Before the first one the list is empty and the done action is
    // refused; after false, false, true it is allowed.
    bool shouldExecuteDoneAction() const override {
        return !validities.empty() && validities.back();
    }
    void keyboardDoneButtonTapped() override { ++doneTaps; }

    // One entry for each answer of the form, in order and with repeats, so a test can look at the
    // last one after every typed text.
    std::vector<bool> validities;
    int doneTaps = 0;
};

/// Logs "for <identifier>" and "valid" or "invalid".
class RecordingDelegate : public ComposableDelegate {
public:
    void validationStatusChangedValid(bool valid) override {
        log.push_back(valid ? "valid" : "invalid");
    }
    void validationStatusChangedFor(ComponentView& view) override {
        log.push_back("for " + view.component()->identifier());
    }
    // Hands over the entries and leaves the log empty, so each check sees only what was reported
    // since the previous one.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    // Both callbacks write to this one list, which is what makes their order relative to each
    // other visible.
    std::vector<std::string> log;
};

/// Reports as an input does when told to.
class PlainInput : public BasicInput {
public:
    PlainInput() : BasicInput(platform::ui::TextField::create()) {}
    // Needs a live owner: delegate() is used unchecked, so the component view around this input
    // must still exist.
    void reportValidity(bool valid) { delegate()->inputValidationStatusChanged(*this, valid); }
};

ComponentViewPtr plainView(std::string identifier) {
    return ComponentView::create(std::make_shared<PlainInput>(),
                                 Component::create(std::move(identifier)));
}

// The cast is unchecked, so pass only views made by plainView. With another kind of input inside,
// the call would be undefined behaviour.
void report(const ComponentView& view, bool valid) {
    std::static_pointer_cast<PlainInput>(view.view())->reportValidity(valid);
}

// The separators come from the mask and not from the user: with Mask::cpf, typing 52998224725
// leaves 529.982.247-25 in the field.
InputMaskEditor digitMask(const char* mask) {
    return InputMaskEditor(mask, platform::UnicodeCharacterSet::decimalDigits(),
                           platform::UnicodeCharacterSet::characters("#"));
}

ValidatorPtr regex(const char* pattern) {
    return std::make_shared<RegexValidator>(platform::RegularExpression::compile(pattern));
}

/// Logs the validity reports of an input.
class RecordingOwner : public InputDelegate {
public:
    // Only validity is overridden. Changes of text go to the base class's version and leave no
    // entry here.
    void inputValidationStatusChanged(BasicInput& /*input*/, bool isValid) override {
        results.push_back(isValid);
    }
    std::vector<bool> results;
};

class ComposableTest : public uitest::UITest {
protected:
    // The members declared at the end of the class are initialised before this body runs, so root_
    // already exists. Its view gets a fixed size of 375 by 667, to which the keyboard frame in the
    // release test is matched.
    ComposableTest() {
        platform::ui::Application::shared().setRootViewController(root_);
        root_->view()->setFrame({0, 0, 375, 667});
    }

    /// The profile form's three inputs, configured as the screen does, on the form.
    struct Profile {
        // Handles to the inputs, since the form itself gives access to components and views but a
        // test has to tap and read the text fields.
        InputViewPtr name, email, cpf;
    };
    // The inputs are configured before a component view owns them, so the validation that
    // configureInput runs at once has no owner to report to. The form must already be shared when
    // it comes in here, because compose requires it.
    Profile compose(Composable& form) {
        Profile inputs{
            Composable::configureInput(InputView::create("Nome", std::nullopt, false),
                                       "Nome completo", true, KeyboardType::defaultType,
                                       TextAutocorrectionType::no, std::nullopt,
                                       regex(RegexPattern::fullName)),
            Composable::configureInput(InputView::create("E-mail", std::nullopt, false), "E-mail",
                                       false, KeyboardType::emailAddress,
                                       TextAutocorrectionType::no, std::nullopt,
                                       regex(RegexPattern::email)),
            Composable::configureInput(InputView::create("CPF", std::nullopt, false), "CPF", false,
                                       KeyboardType::numberPad, TextAutocorrectionType::no,
                                       digitMask(Mask::cpf), std::make_shared<CPFValidator>()),
        };
        // Only the CPF component gets a formatter. Its field shows the masked 529.982.247-25 while
        // the component stores 52998224725; name and email are stored as typed.
        form.compose({
            ComponentView::create(inputs.name, Component::create("name")),
            ComponentView::create(inputs.email, Component::create("email")),
            ComponentView::create(
                inputs.cpf, Component::create("cpf", Formatter::type<NumberSequenceFormatter>())),
        });
        return inputs;
    }

    std::shared_ptr<platform::ui::ViewController> root_ = platform::ui::ViewController::create();
    testing::UIDriver driver_;
};

TEST_F(ComposableTest, ComposingStacksTheViewsUnderTheFormAndAppendsTheirComponentsOnEveryCall) {
    auto form = std::make_shared<Form>();
    auto name = plainView("name");
    auto email = plainView("email");
    // A second view with an identifier already in use, to show that composing goes by object and
    // does not replace or merge on equal names.
    auto again = plainView("name");
    EXPECT_TRUE(form->components().empty());

    form->compose({name, email});
    form->compose({again});

    EXPECT_EQ(form->respondersContainer()->arrangedSubviews(),
              (std::vector<platform::ui::ViewPtr>{name, email, again}));
    EXPECT_EQ(form->components(), (std::vector<ComponentPtr>{name->component(), email->component(),
                                                             again->component()}))
        << "nothing is removed or merged";
    for (const auto& view : {name, email, again})
        EXPECT_EQ(view->delegate().get(), static_cast<ComponentViewDelegate*>(form.get()));
}

TEST_F(ComposableTest, TheFormIsValidOnlyWhenEveryComponentHasReportedValid) {
    struct Case {
        const char* name;
        std::vector<std::optional<bool>> reports;
        bool valid;
    };
    // With no components there is nothing that fails, so the empty form counts as valid. A missing
    // validity counts like false: one valid and one unreported component make an invalid form.
    for (const auto& c : std::vector<Case>{
             {"no components", {}, true},
             {"none reported", {std::nullopt}, false},
             {"one valid, one not reported", {true, std::nullopt}, false},
             {"one valid, one invalid", {true, false}, false},
             {"all valid", {true, true}, true},
         }) {
        SCOPED_TRACE(c.name);
        auto form = std::make_shared<Form>();
        auto delegate = std::make_shared<RecordingDelegate>();
        form->setComposableDelegate(delegate);
        std::vector<ComponentViewPtr> views;
        for (const auto& reported : c.reports) {
            views.push_back(plainView("field"));
            // Setting the validity on the component directly goes past the view, so nothing is
            // reported yet and the log stays empty until the form is asked below.
            views.back()->component()->setIsValid(reported);
        }
        form->compose(views);

        // Two calls must give exactly two entries. As the log is not emptied after compose, this
        // also shows that composing reports nothing on its own.
        form->validationStatusChanged();
        form->validationStatusChanged();
        const char* answer = c.valid ? "valid" : "invalid";
        EXPECT_EQ(delegate->take(), (std::vector<std::string>{answer, answer}))
            << "reported every time, also when unchanged";
    }
}

TEST_F(ComposableTest, OneValidityReportReachesTheComposableDelegateTwiceForTheViewThenTheForm) {
    auto form = std::make_shared<Form>();
    auto delegate = std::make_shared<RecordingDelegate>();
    form->setComposableDelegate(delegate);
    auto name = plainView("name");
    auto email = plainView("email");
    form->compose({name, email});

    // The form's answer follows both components: true with nothing from email is invalid, true
    // with true is valid, and a later false from name makes it invalid again.
    report(*name, true);
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"for name", "invalid"}));
    report(*email, true);
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"for email", "valid"}));
    report(*name, false);
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"for name", "invalid"}));

    // Without a composable delegate the components still learn their validity.
    delegate.reset();
    // The last stored validity was false, so true can only come from this report.
    report(*name, true);
    EXPECT_EQ(name->component()->isValid(), true);
}

TEST_F(ComposableTest, ConfiguringAnInputSetsItUpAndValidatesTheTextAlreadyThere) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        bool autocapitalized;
        bool valid;
        TextAutocapitalizationType autocapitalization;
    };
    // The last digit of a CPF is a check digit over the ten before it. For 5299822472, weights 11
    // down to 2 give a sum of 347, and 3470 modulo 11 is 5, so the number ending in 25 passes and
    // the one ending in 26 fails.
    for (const auto& c : std::vector<Case>{
             {"a valid CPF already typed", "529.982.247-25", false, true,
              TextAutocapitalizationType::none},
             {"a wrong CPF already typed", "529.982.247-26", true, false,
              TextAutocapitalizationType::words},
             {"an empty field that may not be empty", std::nullopt, false, false,
              TextAutocapitalizationType::none},
         }) {
        SCOPED_TRACE(c.name);
        auto input = InputView::create("CPF", std::nullopt, false);
        auto owner = std::make_shared<RecordingOwner>();
        // The order counts. The text goes in before the owner is set, so anything setText may
        // report is not recorded, and the owner is set before configureInput, because the
        // validation there happens during the call and would otherwise be missed.
        input->setText(c.text);
        input->setDelegate(owner);

        auto configured = Composable::configureInput(
            input, "Seu CPF", c.autocapitalized, KeyboardType::numberPad,
            TextAutocorrectionType::no, digitMask(Mask::cpf), std::make_shared<CPFValidator>());

        // The same input comes back, not a copy, which is what lets the profile form nest creation
        // and configuration in one expression.
        EXPECT_EQ(configured, input);
        EXPECT_EQ(owner->results, std::vector<bool>{c.valid}) << "validated once, at once";
        EXPECT_EQ(input->isValid(), c.valid);
        EXPECT_EQ(input->placeholder(), "Seu CPF");
        ASSERT_TRUE(input->maskEditor().has_value());
        EXPECT_EQ(input->maskEditor()->mask(), Mask::cpf);
        const auto& field = *input->textField();
        // The flag chooses between two settings: true capitalises words, false capitalises
        // nothing.
        EXPECT_EQ(field.autocapitalizationType(), c.autocapitalization);
        EXPECT_EQ(field.keyboardType(), KeyboardType::numberPad);
        EXPECT_EQ(field.autocorrectionType(), TextAutocorrectionType::no);
    }
}

TEST_F(ComposableTest, ANameEmailAndCpfFormTypedThroughTheDriverBecomesValidAndGivesItsBody) {
    auto form = ProfileForm::create();
    // The form has to be in the root view's tree so that the driver's taps can reach its fields.
    root_->view()->addSubview(form);
    const auto inputs = compose(*form);

    // The first two texts are valid in themselves, yet the form stays invalid until the CPF, the
    // last component, has reported valid too.
    const struct {
        InputViewPtr input;
        const char* text;
        bool formValid;
    } typing[] = {
        {inputs.name, "Ana Souza", false},
        {inputs.email, "ana@example.com", false},
        {inputs.cpf, "52998224725", true},
    };
    for (const auto& step : typing) {
        SCOPED_TRACE(step.text);
        // The tap gives the field the focus, and the typed text goes to whichever field has it, so
        // a failed tap must stop the test here.
        ASSERT_TRUE(driver_.tap(*step.input->textField()));
        ASSERT_TRUE(driver_.type(step.text));
        // Guards the next line: back() on an empty vector is undefined.
        ASSERT_FALSE(form->validities.empty());
        EXPECT_EQ(form->validities.back(), step.formValid);
    }
    EXPECT_EQ(inputs.cpf->textField()->text(), "529.982.247-25");
    // Compared as a plain object: the body's key order is not promised.
    EXPECT_EQ(nlohmann::json::parse(ViewModel::createParam(form->components()).dump()),
              (nlohmann::json{
                  {"name", "Ana Souza"}, {"email", "ana@example.com"}, {"cpf", "52998224725"}}));

    // The valid form takes the last field's return as its done action.
    driver_.pressReturn();
    EXPECT_EQ(form->doneTaps, 1);
    // Moves the virtual clock on so that delayed work still queued can run while the form and its
    // inputs exist.
    time_.advance(1);
}

TEST_F(ComposableTest, AReleasedFormFreesItsAvoiderInputsAndFieldsWhileKeyboardNotificationsGoOn) {
    std::weak_ptr<ProfileForm> weakForm;
    // Weak pointers only, as a shared one kept here would hold alive the very objects whose
    // release is checked.
    std::vector<std::weak_ptr<platform::ui::View>> parts;
    {
        auto form = ProfileForm::create();
        root_->view()->addSubview(form);
        const auto inputs = compose(*form);
        ASSERT_TRUE(driver_.tap(*inputs.name->textField()));
        // The name field is left in the middle of editing, so the form goes away while one of its
        // inputs still has the focus.
        ASSERT_TRUE(driver_.type("Ana"));
        weakForm = form;
        for (const auto& input : {inputs.name, inputs.email, inputs.cpf}) {
            parts.push_back(input);
            parts.push_back(input->textField());
            // The input's superview is the component view around it. superview() gives no shared
            // pointer, so one is obtained from the object itself and stored as a weak one.
            parts.push_back(std::static_pointer_cast<platform::ui::View>(
                input->superview()->shared_from_this()));
        }
        // Ends the root view's ownership. The local pointers go at the closing brace, after which
        // nothing in the test owns the form.
        form->removeFromSuperview();
    }

    // Another field keeps the keyboard coming and going, before and after the inputs' end of
    // editing reports have run.
    auto other = platform::ui::TextField::create({20, 100, 300, 40});
    root_->view()->addSubview(other);
    using platform::ui::Application;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The first round runs before the clock has moved, with the delayed reports still waiting; the
    // second runs after advance(1) has let them go.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(driver_.tap(*other));
        other->resignFirstResponder();
        // The frame lies at the bottom of the screen: it starts at 400 and is 267 high, which ends
        // at the root view's height of 667.
        center.post(
            Application::keyboardWillShowNotification,
            {{Application::keyboardFrameEndUserInfoKey, platform::ui::Rect{0, 400, 375, 267}}});
        center.post(Application::keyboardWillHideNotification);
        time_.advance(1);
    }

    EXPECT_TRUE(weakForm.expired());
    for (const auto& part : parts)
        EXPECT_TRUE(part.expired());
}

TEST(ComposableDeathTest, OnlyAKeyboardAvoiderThatIsAlreadySharedComposes) {
    // It is a view and a composable, so the code compiles, and the missing keyboard avoider can be
    // noticed only when compose runs.
    class NotAnAvoider : public platform::ui::View, public Composable {};
    EXPECT_DEATH(std::make_shared<NotAnAvoider>()->compose({}),
                 "Only a keyboard avoider composes a form");
    // This form lives on the stack, so no shared pointer to it exists that compose could give to
    // the component views as their delegate. The list is empty in both cases, so the failure does
    // not depend on the views.
    EXPECT_DEATH(
        {
            Form form;
            form.compose({});
        },
        "A form composes once it is shared");
}

} // namespace
} // namespace tessaline
