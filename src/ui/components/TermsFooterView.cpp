/*
 * Lays out a fixed-height bar with two links and passes their taps to a delegate. create()
 * constructs the footer and then connects the buttons, since the targets need a shared pointer
 * that exists only once construction is over. The constructor sets up the look, the separator and
 * the link row; setTermsFooter() places a finished footer at the bottom of another view.
 */
#include "ui/components/TermsFooterView.hpp"

#include "ui/generated/Localization.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>

namespace tessaline {

using platform::ui::LayoutAttribute;
namespace layout = platform::ui::layout;

namespace {
constexpr double kHeight = 38;
constexpr double kSeparatorHeight = 1.5;
constexpr double kDotSize = 4;
constexpr double kLinkSpacing = 20;

platform::ui::ViewPtr filledView() {
    auto view = platform::ui::View::create();
    view->setBackgroundColor(Palette::whiteTwo());
    return view;
}
} // namespace

std::shared_ptr<TermsFooterView> TermsFooterView::create(platform::ui::Rect frame) {
    // The constructor has to be public for std::make_shared; the private Token type marks it as
    // meant for create().
    auto footer = std::make_shared<TermsFooterView>(Token{}, frame);
    footer->termsButton_->addTarget(footer, &TermsFooterView::termsButtonTouched);
    footer->privacyButton_->addTarget(footer, &TermsFooterView::policyButtonTouched);
    return footer;
}

TermsFooterView::TermsFooterView(Token, platform::ui::Rect frame)
    : View(frame), separator_(filledView()), circle_(filledView()),
      stackView_(platform::ui::StackView::create()),
      termsButton_(Button::create(Button::Style::strokelessDetail, Localization::terms())),
      privacyButton_(
          Button::create(Button::Style::strokelessDetail, Localization::privacyPolicy())) {
    circle_->setClipsToBounds(true);
    // Half of the side, 4 / 2 = 2, rounds the square into a full circle.
    circle_->layer().setCornerRadius(kDotSize / 2);
    stackView_->setAxis(platform::ui::LayoutAxis::horizontal);
    stackView_->setAlignment(platform::ui::StackView::Alignment::center);
    stackView_->setSpacing(kLinkSpacing);

    setUserInteractionEnabled(true);
    layout::activate({heightAnchor().equalToConstant(kHeight)});
    setupSeparator();
    setupStack();
}

void TermsFooterView::setupSeparator() {
    addSubview(separator_);
    layout::activate({
        separator_->topAnchor().equalTo(topAnchor()),
        separator_->widthAnchor().equalTo(widthAnchor()),
        separator_->centerXAnchor().equalTo(centerXAnchor()),
        separator_->heightAnchor().equalToConstant(kSeparatorHeight),
    });
}

void TermsFooterView::setupStack() {
    addSubview(stackView_);
    // The dot's size constraints are constants on the dot itself, so they can be active before it
    // joins the stack below.
    layout::activate({
        stackView_->centerYAnchor().equalTo(centerYAnchor()),
        stackView_->centerXAnchor().equalTo(centerXAnchor()),
        circle_->widthAnchor().equalToConstant(kDotSize),
        circle_->heightAnchor().equalToConstant(kDotSize),
    });
    // The order of adding is the order on screen: 20 of spacing on each side of the 4-wide dot
    // puts the two links 44 apart.
    stackView_->addArrangedSubview(termsButton_);
    stackView_->addArrangedSubview(circle_);
    stackView_->addArrangedSubview(privacyButton_);
    termsButton_->setUserInteractionEnabled(true);
    privacyButton_->setUserInteractionEnabled(true);
}

void TermsFooterView::termsButtonTouched() {
    if (auto delegate = delegate_.lock())
        delegate->userDidTouchTermsButton();
}

void TermsFooterView::policyButtonTouched() {
    if (auto delegate = delegate_.lock())
        delegate->userDidTouchPolicyButton();
}

void setTermsFooter(platform::ui::View& view, const std::shared_ptr<TermsFooterView>& footer) {
    // The footer has to be a subview first, since the constraints below tie it to the view. They
    // set no height because the constructor already fixes it at 38.
    view.addSubview(footer);
    layout::activate({
        footer->bottomAnchor().equalTo(view.safeAreaAnchor(LayoutAttribute::bottom)),
        footer->widthAnchor().equalTo(view.widthAnchor()),
        footer->centerXAnchor().equalTo(view.centerXAnchor()),
    });
}

} // namespace tessaline
