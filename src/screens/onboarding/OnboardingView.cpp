/*
 * Builds the onboarding screen and passes its two button taps to the delegate. The constructor
 * configures the button stack, runs the setup methods from back to front and sets the text;
 * create() attaches the tap targets afterwards. The layout grows from the edges inwards: the logo
 * hangs from the top, the buttons stand on the bottom, and the text rests on the buttons.
 */
#include "screens/onboarding/OnboardingView.hpp"

#include "ui/generated/Asset.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include <utility>

namespace tessaline {

namespace layout = platform::ui::layout;
using platform::ui::StackView;

std::shared_ptr<OnboardingView> OnboardingView::create(std::weak_ptr<OnboardingDelegate> delegate,
                                                       const ViewConfiguration& viewConfiguration) {
    auto view = std::make_shared<OnboardingView>(Token{}, std::move(delegate), viewConfiguration);
    // Targets need a shared pointer to the view, which does not exist until make_shared has
    // returned.
    view->signupButton_->addTarget(view, &OnboardingView::didTapSignUpButton);
    view->signinButton_->addTarget(view, &OnboardingView::didTapSignInButton);
    return view;
}

OnboardingView::OnboardingView(Token, std::weak_ptr<OnboardingDelegate> delegate,
                               const ViewConfiguration& viewConfiguration)
    : platform::ui::View(platform::ui::Screen::main().bounds()), delegate_(std::move(delegate)),
      buttonStack_(StackView::create()),
      signupButton_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle())),
      signinButton_(
          Button::create(Button::Style::secondaryWhite, viewConfiguration.secondaryButtonTitle())),
      background_(platform::ui::ImageView::create(Asset::imgOnboarding.image())),
      logo_(platform::ui::ImageView::create(Asset::logoZembrio.image())),
      bodyLabel_(Label::create(Label::FullScreenStyle::bodyWhite)) {
    buttonStack_->setAxis(platform::ui::LayoutAxis::vertical);
    buttonStack_->setDistribution(StackView::Distribution::fill);
    buttonStack_->setSpacing(Margin::verticalSmall());
    // The order matters beyond the stacking: setupBody() ties the text to the button stack, so
    // setupButtons() must have added that stack first.
    setupBackground();
    setupLogo();
    setupButtons();
    setupBody();
    bodyLabel_->setAttributedText(viewConfiguration.body());
}

void OnboardingView::setupBackground() {
    addSubview(background_);
    // Tied to the view's own edges, not the safe area, so the picture also runs beneath the bars.
    layout::activate({
        background_->topAnchor().equalTo(topAnchor()),
        background_->bottomAnchor().equalTo(bottomAnchor()),
        background_->leftAnchor().equalTo(leftAnchor()),
        background_->rightAnchor().equalTo(rightAnchor()),
    });
}

// Only the top and the horizontal centre are fixed; the logo's size comes from its image.
void OnboardingView::setupLogo() {
    addSubview(logo_);
    // Below the transparent navigation bar.
    layout::activate({
        logo_->topAnchor().equalTo(topAnchor(),
                                   Margin::FullScreen::navSize() + Margin::verticalSmall()),
        logo_->centerXAnchor().equalTo(centerXAnchor()),
    });
}

void OnboardingView::setupButtons() {
    addSubview(buttonStack_);
    // No top constraint: the stack is as high as its two buttons and the spacing between them, and
    // grows upwards from the bottom. Negative constants move the right and bottom edges inwards,
    // so a margin of 16 gives -16 and ends the stack 16 short of the right edge.
    layout::activate({
        buttonStack_->bottomAnchor().equalTo(bottomAnchor(), -Margin::FullScreen::verticalNormal()),
        buttonStack_->leftAnchor().equalTo(leftAnchor(), Margin::horizontal()),
        buttonStack_->rightAnchor().equalTo(rightAnchor(), -Margin::horizontal()),
    });
    buttonStack_->addArrangedSubview(signupButton_);
    buttonStack_->addArrangedSubview(signinButton_);
}

void OnboardingView::setupBody() {
    addSubview(bodyLabel_);
    // The text is held at its bottom, so a longer translation grows upwards and the buttons stay
    // in place.
    layout::activate({
        bodyLabel_->bottomAnchor().equalTo(buttonStack_->topAnchor(),
                                           -Margin::FullScreen::verticalVeryLarge()),
        bodyLabel_->leftAnchor().equalTo(leftAnchor(), Margin::horizontal()),
        bodyLabel_->rightAnchor().equalTo(rightAnchor(), -Margin::horizontal()),
    });
    // Zero lifts the line limit; the text wraps within the width the side constraints give it.
    bodyLabel_->setNumberOfLines(0);
    bodyLabel_->setTextAlignment(platform::ui::TextAlignment::center);
}

void OnboardingView::didTapSignUpButton() {
    // The locked pointer keeps the delegate alive for the length of the call.
    if (auto delegate = delegate_.lock())
        delegate->didRequestToSignUp();
}

void OnboardingView::didTapSignInButton() {
    if (auto delegate = delegate_.lock())
        delegate->didRequestToSignIn();
}

} // namespace tessaline
