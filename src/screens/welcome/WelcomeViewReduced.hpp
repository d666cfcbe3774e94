#pragma once

#include "screens/welcome/WelcomeCell.hpp"
#include "screens/welcome/WelcomeView.hpp"
#include "screens/welcome/WelcomeViewDelegate.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/StatusView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The welcome back view, for the reduced sheet: title and body over the card that continues as
/// the buyer, and below it the other-account button, which gives way to a status line while
/// the welcome request runs. Made by `create`. Main thread only.
class WelcomeViewReduced final : public platform::ui::View, public WelcomeView {
    struct Token {};

public:
    static std::shared_ptr<WelcomeViewReduced> create(const ViewConfiguration& viewConfiguration,
                                                      std::weak_ptr<WelcomeViewDelegate> delegate);
    WelcomeViewReduced(Token, const ViewConfiguration& viewConfiguration,
                       std::weak_ptr<WelcomeViewDelegate> delegate);

    std::shared_ptr<WelcomeViewDelegate> delegate() const { return delegate_.lock(); }

    /// initial: the card reads "Continuar como " and the name over the phone; pushing: the
    /// status line loads in the button's place; updating: its success, then 0.5 s later the
    /// button back and the completion (which runs even when the view has gone); error: the
    /// button back. The card never changes otherwise.
    void render(const WelcomePhoneViewState& state) override;

    /// The other-account button's action: tells a living delegate.
    void didTapAnotherAccountButton();

    const std::shared_ptr<StatusView>& loading() const { return loading_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<WelcomeCell>& welcomeCell() const { return welcomeCell_; }
    const std::shared_ptr<Button>& useAnotherAccountButton() const {
        return useAnotherAccountButton_;
    }

private:
    void setup(const ViewConfiguration& viewConfiguration);
    void showButton();

    std::weak_ptr<WelcomeViewDelegate> delegate_;
    std::shared_ptr<StatusView> loading_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    std::shared_ptr<WelcomeCell> welcomeCell_;
    std::shared_ptr<Button> useAnotherAccountButton_;
};

} // namespace tessaline
