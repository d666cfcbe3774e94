#pragma once

#include "screens/phone_and_code/InputPhoneView.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/KeyboardAvoider.hpp"
#include "ui/components/TermsFooterView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/StackView.hpp>

#include <memory>

namespace tessaline {

/// The phone screen at full height: title and body over the two inputs on the system phone
/// pad, the primary button below them and the legal footer at the bottom. The button is enabled
/// exactly while the number is valid; the button, the keyboard's done action (only while the
/// button is enabled) and a valid number itself confirm, closing the keyboard first. Feedback
/// shows on the button. Made by `create`. Main thread only.
class InputPhoneViewFull final : public KeyboardAvoider,
                                 public InputPhoneView,
                                 public InputDelegate,
                                 public KeyboardAvoiderDelegate {
    struct Token {};

public:
    static std::shared_ptr<InputPhoneViewFull>
    create(const ViewConfiguration& viewConfiguration,
           std::weak_ptr<InputPhoneViewDelegate> delegate);
    InputPhoneViewFull(Token, const ViewConfiguration& viewConfiguration,
                       std::weak_ptr<InputPhoneViewDelegate> delegate);

    std::shared_ptr<InputPhoneViewDelegate> delegate() const { return delegate_.lock(); }

    const InputViewPtr& phoneInput() const override { return phoneInput_; }
    const InputViewPtr& ddiInput() const override { return ddiInput_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<Button>& button() const { return button_; }
    const std::shared_ptr<TermsFooterView>& footer() const { return footer_; }
    const platform::ui::StackViewPtr& stackView() const { return stackView_; }

    /// pushing: the button loads; updating: its success, the completion 0.5 s later and the
    /// idle button 0.5 s after that; error: the idle button.
    void render(const InputPhoneViewState& state) override;

    /// Ends editing, then confirms.
    void confirmInput();

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    bool shouldExecuteDoneAction() const override;
    void keyboardDoneButtonTapped() override;

private:
    void setup(const ViewConfiguration& viewConfiguration);

    std::weak_ptr<InputPhoneViewDelegate> delegate_;
    InputViewPtr phoneInput_;
    InputViewPtr ddiInput_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    std::shared_ptr<Button> button_;
    std::shared_ptr<TermsFooterView> footer_;
    platform::ui::StackViewPtr stackView_;
};

} // namespace tessaline
