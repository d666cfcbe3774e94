/*
 * Checks the profile form on its own, with no flow around it: which texts its name, email and CPF
 * inputs accept, and where the footer underlines its two phrases. The fixture builds the form with
 * a silent delegate, makes it the root view and lets layout settle before a test body runs. The
 * tests then write straight into the inputs or the footer's label and read the result back, so no
 * keyboard or touch is involved.
 */
#include "platform/ui/UITestSupport.hpp"

#include "screens/profile/ProfileView.hpp"
#include "screens/profile/ProfileViewConfiguration.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/platform/TextCharacters.hpp>
#include <tessaline/platform/ui/Application.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::AttributedString;
using platform::ui::TextRange;
using platform::ui::UnderlineStyle;

class Owner : public ProfileDelegate {
public:
    void userDidFinishRegistering() override {}
    void userDidTouchTermsButton() override {}
    void userDidTouchPolicyButton() override {}
};

/// The form alone as a screen's root view.
class ProfileViewTest : public uitest::UITest {
protected:
    ProfileViewTest() {
        // owner_ and screen_ already exist here, since member initializers run before the
        // constructor's body.
        view_ = ProfileView::create(owner_, ProfileViewConfiguration());
        screen_->setView(view_);
        platform::ui::Application::shared().setRootViewController(screen_);
        time_.runUntilIdle();
    }

    std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
    std::shared_ptr<platform::ui::ViewController> screen_ = platform::ui::ViewController::create();
    std::shared_ptr<ProfileView> view_;
};

TEST_F(ProfileViewTest, EachInputTakesOnlyWhatItsRuleAllows) {
    enum class Field { name, email, cpf };
    struct Case {
        Field field;
        const char* text;
        bool valid;
    };
    // Two words alone do not make a name: "A Bc" fails, while "Maria da Silva" passes with its
    // two-letter "da". For the CPF, the digits 123456789 give the check digits 0 and 9, so an
    // ending of 00 fails. Eleven ones satisfy that same arithmetic and still have to be refused.
    const std::vector<Case> cases = {
        {Field::name, "Joana", false},
        {Field::name, "A Bc", false},
        {Field::name, "Jo Silva", true},
        {Field::name, "Maria da Silva", true},
        {Field::email, "jo@example.com", true},
        {Field::email, "jo.silva+pay@mail.example.br", true},
        {Field::email, "jo@example", false},
        {Field::email, "jo.example.com", false},
        {Field::cpf, "12345678909", true},
        {Field::cpf, "12345678900", false},
        {Field::cpf, "11111111111", false},
        {Field::cpf, "1234567890", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto& input = c.field == Field::name    ? view_->nameInput()
                            : c.field == Field::email ? view_->emailInput()
                                                      : view_->cpfInput();
        input->setText(c.text);
        EXPECT_EQ(input->isValid(), c.valid);
    }
}

TEST_F(ProfileViewTest, TheFootersUnderlinesStayAtTheirPlacesAndNeverPassTheTextsEnd) {
    const std::string full =
        Localization::profileTermsText(Localization::terms(), Localization::privacyPolicy());
    // The ranges below are fixed offsets into this text, so a change to its length has to stop the
    // test first.
    ASSERT_EQ(platform::utf16Length(full), 121u);
    EXPECT_EQ(view_->termsView()->label()->attributedText(),
              ProfileTermsFooterView::attributedText(full));

    struct Case {
        const char* name;
        std::size_t length;
        std::vector<TextRange> underlines;
    };
    // A range is a start and a length: {97, 23} ends at 120, inside the 121 units. At 105 units it
    // is cut to 105 - 97 = 8, at 90 the first range is cut to 90 - 81 = 9, and a range that would
    // start past the end is dropped.
    const std::vector<Case> cases = {
        {"the bundle's text", 121, {{81, 13}, {97, 23}}},
        {"ending inside the second phrase", 105, {{81, 13}, {97, 8}}},
        {"ending before the second phrase", 90, {{81, 9}}},
        {"ending before both", 60, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto text = ProfileTermsFooterView::attributedText(std::string(c.length, 'a'));
        std::vector<TextRange> underlines;
        // The font run spans the full length and the underline runs lie over it, so a run without
        // an underline must start at 0 and cover everything.
        for (const auto& run : text.runs()) {
            if (run.attributes.underlineStyle) {
                EXPECT_EQ(run.attributes.underlineStyle, UnderlineStyle::single);
                underlines.push_back(run.range);
            } else {
                EXPECT_EQ(run.attributes.font, platform::ui::Font::systemFont(11));
                EXPECT_EQ(run.range, (TextRange{0, c.length}));
            }
        }
        EXPECT_EQ(underlines, c.underlines);

        // Shown, the shorter text is laid out without trouble.
        const auto& footer = view_->termsView();
        footer->label()->setAttributedText(text);
        footer->setFrame({0, 0, 320, 60});
        time_.runUntilIdle();
    }
}

} // namespace
} // namespace tessaline
