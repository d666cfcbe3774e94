#pragma once

#include "screens/password/PasswordView.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/Input.hpp"
#include "ui/components/KeyboardAvoider.hpp"
#include "ui/style/Label.hpp"

#include <memory>

namespace tessaline {

/// The password screen at full height: title, body and the four big circles above the primary
/// button, typed on the system keyboard. The button is enabled exactly while four digits are
/// entered; the fourth digit goes on by itself 0.1 s later, unless the entry was already taken
/// or changed meanwhile, or the view has gone. Made by `create`. Main thread only.
class PasswordViewFull final : public KeyboardAvoider,
                               public PasswordView,
                               public InputDelegate,
                               public KeyboardAvoiderDelegate {
    struct Token {};

public:
    static std::shared_ptr<PasswordViewFull>
    create(const PasswordViewConfiguration& viewConfiguration,
           std::weak_ptr<PasswordDelegate> delegate);
    PasswordViewFull(Token, const PasswordViewConfiguration& viewConfiguration,
                     std::weak_ptr<PasswordDelegate> delegate);

    std::shared_ptr<PasswordDelegate> delegate() const { return delegate_.lock(); }

    // PasswordView.
    std::shared_ptr<PasswordViewDatasource> datasource() const override {
        return datasource_.lock();
    }
    void setDatasource(std::weak_ptr<PasswordViewDatasource> datasource) override {
        datasource_ = std::move(datasource);
    }
    const HiddenDigitsInputPtr& passwordInput() const override { return passwordInput_; }
    void render(const PasswordViewState& state) override;

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<Button>& button() const { return button_; }

    /// The button's action and the keyboard's done: ends editing, then tells the delegate.
    void userDidFinishRegistering();

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    /// While the button is enabled and no password is on its way.
    bool shouldExecuteDoneAction() const override;
    void keyboardDoneButtonTapped() override;

private:
    void setup(const PasswordViewConfiguration& viewConfiguration);

    std::weak_ptr<PasswordDelegate> delegate_;
    std::weak_ptr<PasswordViewDatasource> datasource_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    HiddenDigitsInputPtr passwordInput_;
    std::shared_ptr<Button> button_;
    bool wasValid_ = false;
};

} // namespace tessaline
