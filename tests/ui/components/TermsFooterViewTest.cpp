/*
 * Checks how the terms footer is laid out, styled and wired to its delegate, using a real view
 * tree instead of mocks. The fixture attaches the footer to a root view through setTermsFooter,
 * and the tests then read back the active constraints as text, inspect the subviews, or tap the
 * links through a UI driver. Taps travel from button to footer to delegate, where they are
 * recorded in order. The delegate belongs to the fixture, so a test can destroy it and tap again.
 */
#include <gtest/gtest.h>

#include "platform/ui/UITestSupport.hpp"
#include "ui/components/TermsFooterView.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::View;

// Keeps one word per callback in call order, so a single comparison shows which link was reported,
// how often and in what sequence.
class RecordingDelegate : public TermsFooterViewDelegate {
public:
    void userDidTouchTermsButton() override { taps.push_back("terms"); }
    void userDidTouchPolicyButton() override { taps.push_back("policy"); }
    std::vector<std::string> taps;
};

/// The active constraints that `view` states on itself or its subviews, as sorted text.
std::vector<std::string> constraintsOf(const View& view) {
    // A constraint that merely refers to the view as its second item is skipped: it is stated by
    // another view and belongs to that view's list. Sorting makes the result independent of the
    // order in which constraints were installed, so expected lists must be written in sorted order
    // too.
    std::vector<std::string> texts;
    for (const auto& constraint : view.constraintsInvolving())
        if (constraint->isActive() && constraint->firstItem() == &view)
            texts.push_back(constraint->description());
    std::sort(texts.begin(), texts.end());
    return texts;
}

/// A footer pinned to the bottom of the screen's root view.
class TermsFooterViewTest : public uitest::UITest {
protected:
    // The footer and delegate have member initialisers, so both exist before this body runs.
    TermsFooterViewTest() {
        auto root = std::make_shared<platform::ui::ViewController>();
        platform::ui::Application::shared().setRootViewController(root);
        root_ = root->view();
        root_->setFrame({{0, 0}, {320, 480}});
        setTermsFooter(*root_, footer_);
        // On a root 480 high, 442 + 38 = 480 puts the footer flush with the bottom edge.
        footer_->setFrame({{0, 442}, {320, 38}});
        footer_->setDelegate(delegate_);
    }

    platform::ui::ViewPtr root_;
    std::shared_ptr<TermsFooterView> footer_ = TermsFooterView::create();
    // Must stay the only lasting strong reference, because the last test relies on a reset here
    // destroying the delegate.
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    testing::UIDriver driver_;
};

TEST_F(TermsFooterViewTest, ItSitsOnTheSafeAreaBottomAcrossTheWholeWidth) {
    ASSERT_EQ(footer_->superview(), root_.get());
    EXPECT_EQ(constraintsOf(*footer_), (std::vector<std::string>{
                                           "TermsFooterView.bottom = View.safeArea.bottom",
                                           "TermsFooterView.centerX = View.centerX",
                                           "TermsFooterView.height = 38",
                                           "TermsFooterView.width = View.width",
                                       }));
}

TEST_F(TermsFooterViewTest, ASeparatorOnTopAndTheTwoLinksAroundADotInTheMiddle) {
    EXPECT_EQ(constraintsOf(*footer_->separator()), (std::vector<std::string>{
                                                        "View.centerX = TermsFooterView.centerX",
                                                        "View.height = 1.5",
                                                        "View.top = TermsFooterView.top",
                                                        "View.width = TermsFooterView.width",
                                                    }));
    EXPECT_EQ(constraintsOf(*footer_->stackView()),
              (std::vector<std::string>{
                  "StackView.centerX = TermsFooterView.centerX",
                  "StackView.centerY = TermsFooterView.centerY",
              }));
    EXPECT_EQ(constraintsOf(*footer_->circle()),
              (std::vector<std::string>{"View.height = 4", "View.width = 4"}));

    const auto& stack = *footer_->stackView();
    EXPECT_EQ(stack.arrangedSubviews(),
              (std::vector<platform::ui::ViewPtr>{footer_->termsButton(), footer_->circle(),
                                                  footer_->privacyButton()}));
    EXPECT_EQ(stack.axis(), platform::ui::LayoutAxis::horizontal);
    EXPECT_EQ(stack.alignment(), platform::ui::StackView::Alignment::center);
    EXPECT_EQ(stack.spacing(), 20);

    EXPECT_EQ(footer_->separator()->backgroundColor(), Palette::whiteTwo());
    EXPECT_EQ(footer_->circle()->backgroundColor(), Palette::whiteTwo());
    // Half of the 4 by 4 size, which turns the square view into a round dot.
    EXPECT_EQ(footer_->circle()->layer().cornerRadius(), 2);
    EXPECT_TRUE(footer_->circle()->clipsToBounds());

    for (const auto& [button, title] :
         {std::pair{footer_->termsButton(), Localization::terms()},
          std::pair{footer_->privacyButton(), Localization::privacyPolicy()}}) {
        EXPECT_EQ(button->style(), Button::Style::strokelessDetail);
        EXPECT_EQ(button->currentTitle(), title);
    }
}

TEST_F(TermsFooterViewTest, EachLinkTellsTheDelegateAndAGoneDelegateIsNotTold) {
    ASSERT_TRUE(driver_.tap(*footer_->termsButton()));
    ASSERT_TRUE(driver_.tap(*footer_->privacyButton()));
    EXPECT_EQ(delegate_->taps, (std::vector<std::string>{"terms", "policy"}));

    // If the footer held a strong reference, this weak pointer would not expire after the reset
    // and the assertion below would stop the test.
    std::weak_ptr<RecordingDelegate> gone = delegate_;
    delegate_.reset();
    ASSERT_TRUE(gone.expired());
    // The buttons still accept taps without a delegate; the test passes if the footer drops the
    // event without touching the destroyed object.
    EXPECT_TRUE(driver_.tap(*footer_->termsButton()));
    EXPECT_TRUE(driver_.tap(*footer_->privacyButton()));
}

} // namespace
} // namespace tessaline
