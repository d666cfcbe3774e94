#pragma once

#include "screens/onboarding/OnboardingDelegate.hpp"
#include "ui/components/Button.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The onboarding screen's view, as big as the main screen: the picture behind everything, the
/// logo below the navigation bar, and at the bottom the welcome text over the sign-up and
/// sign-in buttons. The spacings follow the screen's size class. It keeps none of the
/// configuration's texts beyond showing them. Made by `create`, which hands the buttons a weak
/// link to the view. Main thread only.
class OnboardingView : public platform::ui::View {
    struct Token {};

public:
    static std::shared_ptr<OnboardingView> create(std::weak_ptr<OnboardingDelegate> delegate,
                                                  const ViewConfiguration& viewConfiguration);
    OnboardingView(Token, std::weak_ptr<OnboardingDelegate> delegate,
                   const ViewConfiguration& viewConfiguration);

    std::shared_ptr<OnboardingDelegate> delegate() const { return delegate_.lock(); }

    /// The buttons' actions: each tells a living delegate; with the delegate gone, nothing.
    void didTapSignUpButton();
    void didTapSignInButton();

    const platform::ui::StackViewPtr& buttonStack() const { return buttonStack_; }
    const std::shared_ptr<Button>& signupButton() const { return signupButton_; }
    const std::shared_ptr<Button>& signinButton() const { return signinButton_; }
    const platform::ui::ImageViewPtr& background() const { return background_; }
    const platform::ui::ImageViewPtr& logo() const { return logo_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }

private:
    // In this order, each above the one before.
    void setupBackground();
    void setupLogo();
    void setupButtons();
    void setupBody();

    std::weak_ptr<OnboardingDelegate> delegate_;
    platform::ui::StackViewPtr buttonStack_;
    std::shared_ptr<Button> signupButton_;
    std::shared_ptr<Button> signinButton_;
    platform::ui::ImageViewPtr background_;
    platform::ui::ImageViewPtr logo_;
    std::shared_ptr<Label> bodyLabel_;
};

} // namespace tessaline
