#pragma once

#include "screens/reset/ResetInputVerificationView.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/KeyboardAvoider.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <memory>

namespace tessaline {

/// The identity check at full height: title, body and the CPF field above the primary button,
/// typed on the system keyboard. The button is enabled exactly while the CPF is valid. Made by
/// `create`. Main thread only.
class ResetInputVerificationViewFull final : public KeyboardAvoider,
                                             public ResetInputVerificationView,
                                             public InputDelegate,
                                             public KeyboardAvoiderDelegate {
    struct Token {};

public:
    static std::shared_ptr<ResetInputVerificationViewFull>
    create(const ViewConfiguration& viewConfiguration,
           std::weak_ptr<ResetInputVerificationDelegate> delegate);
    ResetInputVerificationViewFull(Token, const ViewConfiguration& viewConfiguration,
                                   std::weak_ptr<ResetInputVerificationDelegate> delegate);

    std::shared_ptr<ResetInputVerificationDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<Button>& button() const { return button_; }

    const InputViewPtr& cpfInput() const override { return cpfInput_; }
    void render(const ResetInputVerificationViewState& state) override;

    /// Ends editing and hands the CPF to the delegate; nothing without a CPF, nor while a CPF
    /// is on its way (or through), so that one CPF goes out once.
    void userDidInputVerificationInfo();

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    /// While the button is enabled and no CPF is on its way.
    bool shouldExecuteDoneAction() const override;
    void keyboardDoneButtonTapped() override;

private:
    void setup(const ViewConfiguration& viewConfiguration);

    std::weak_ptr<ResetInputVerificationDelegate> delegate_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    std::shared_ptr<Button> button_;
    InputViewPtr cpfInput_;
    bool wasValid_ = false;
};

} // namespace tessaline
