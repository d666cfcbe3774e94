#pragma once

#include "screens/reset/ResetInputVerificationView.hpp"
#include "ui/components/NumericKeyboard.hpp"
#include "ui/components/StatusView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The identity check at the reduced height: title, body and the CPF field typed on the kit's
/// keypad, with a status line below for the check's progress. The done key is enabled exactly
/// while the CPF is valid, and does nothing while a check is in progress. As large as the main
/// screen. Made by `create`. Main thread only.
class ResetInputVerificationViewReduced final : public platform::ui::View,
                                                public ResetInputVerificationView,
                                                public InputDelegate,
                                                public NumericKeyboardDoneKeyHandler {
    struct Token {};

public:
    static std::shared_ptr<ResetInputVerificationViewReduced>
    create(const ViewConfiguration& viewConfiguration,
           std::weak_ptr<ResetInputVerificationDelegate> delegate);
    ResetInputVerificationViewReduced(Token, const ViewConfiguration& viewConfiguration,
                                      std::weak_ptr<ResetInputVerificationDelegate> delegate);

    std::shared_ptr<ResetInputVerificationDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const NumericKeyboardPtr& keyboard() const { return keyboard_; }
    const std::shared_ptr<StatusView>& loading() const { return loading_; }

    const InputViewPtr& cpfInput() const override { return cpfInput_; }
    void render(const ResetInputVerificationViewState& state) override;

    /// Hands the CPF to the delegate; nothing without a CPF, nor while a CPF is on its way (or
    /// through), so that one CPF goes out once.
    void userDidInputVerificationInfo();

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    void doneKeyPressed() override;

private:
    void setup(const ViewConfiguration& viewConfiguration);

    std::weak_ptr<ResetInputVerificationDelegate> delegate_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    InputViewPtr cpfInput_;
    NumericKeyboardPtr keyboard_;
    std::shared_ptr<StatusView> loading_;
    bool wasValid_ = false;
};

} // namespace tessaline
