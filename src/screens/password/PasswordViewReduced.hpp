#pragma once

#include "screens/password/PasswordView.hpp"
#include "ui/components/Input.hpp"
#include "ui/components/NumericKeyboard.hpp"
#include "ui/components/StatusView.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The password screen at the reduced height: title, body and four small circles typed on the
/// kit's keypad, with a status line below for the confirmation's progress. The fourth digit
/// goes on at once; so does the done key, enabled exactly while four digits are entered,
/// unless a submission is already in progress. As large as the main screen. Made by `create`.
/// Main thread only.
class PasswordViewReduced final : public platform::ui::View,
                                  public PasswordView,
                                  public InputDelegate,
                                  public NumericKeyboardDoneKeyHandler {
    struct Token {};

public:
    static std::shared_ptr<PasswordViewReduced>
    create(std::shared_ptr<const PasswordViewConfiguration> viewConfiguration,
           std::weak_ptr<PasswordDelegate> delegate);
    PasswordViewReduced(Token, std::shared_ptr<const PasswordViewConfiguration> viewConfiguration,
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
    const NumericKeyboardPtr& keyboard() const { return keyboard_; }
    const std::shared_ptr<StatusView>& loading() const { return loading_; }
    const std::shared_ptr<const PasswordViewConfiguration>& viewConfiguration() const {
        return viewConfiguration_;
    }

    /// Back to an empty entry under the hint: the done key off, the status line hidden.
    void reset();

    void inputValidationStatusChanged(BasicInput& input, bool isValid) override;
    void doneKeyPressed() override;

private:
    void setup();
    void finishRegistering();

    std::weak_ptr<PasswordViewDatasource> datasource_;
    std::weak_ptr<PasswordDelegate> delegate_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    HiddenDigitsInputPtr passwordInput_;
    NumericKeyboardPtr keyboard_;
    std::shared_ptr<StatusView> loading_;
    std::shared_ptr<const PasswordViewConfiguration> viewConfiguration_;
    bool wasValid_ = false;
};

} // namespace tessaline
