#pragma once

#include "screens/phone_and_code/InputPhoneView.hpp"
#include "ui/components/NumericKeyboard.hpp"
#include "ui/components/StatusView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The phone screen at the reduced height: the body text over the two inputs on the kit's
/// keypad, and a status line below them; no title, no button. The keypad's done key is enabled
/// exactly while the number is valid; it and a valid number itself confirm. Made by `create`.
/// Main thread only.
class InputPhoneViewReduced final : public platform::ui::View,
                                    public InputPhoneView,
                                    public InputDelegate,
                                    public NumericKeyboardDoneKeyHandler {
    struct Token {};

public:
    static std::shared_ptr<InputPhoneViewReduced>
    create(const ViewConfiguration& viewConfiguration,
           std::weak_ptr<InputPhoneViewDelegate> delegate);
    InputPhoneViewReduced(Token, const ViewConfiguration& viewConfiguration,
                          std::weak_ptr<InputPhoneViewDelegate> delegate);

    std::shared_ptr<InputPhoneViewDelegate> delegate() const { return delegate_.lock(); }

    const NumericKeyboardPtr& keyboard() const { return keyboard_; }
    const InputViewPtr& phoneInput() const override { return phoneInput_; }
    const InputViewPtr& ddiInput() const override { return ddiInput_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<StatusView>& loading() const { return loading_; }
    const platform::ui::StackViewPtr& stackView() const { return stackView_; }

    /// pushing: the status line loads; updating: its success, then 0.5 s later the completion
    /// and the hidden line; error: the hidden line.
    void render(const InputPhoneViewState& state) override;

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    /// Confirms.
    void doneKeyPressed() override;

private:
    void setup(const ViewConfiguration& viewConfiguration);

    std::weak_ptr<InputPhoneViewDelegate> delegate_;
    NumericKeyboardPtr keyboard_;
    InputViewPtr phoneInput_;
    InputViewPtr ddiInput_;
    std::shared_ptr<Label> bodyLabel_;
    std::shared_ptr<StatusView> loading_;
    platform::ui::StackViewPtr stackView_;
};

} // namespace tessaline
