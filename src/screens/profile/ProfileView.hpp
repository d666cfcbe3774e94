#pragma once

#include "screens/profile/ProfileTermsFooterView.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/Composable.hpp"
#include "ui/components/InfoDetailInput.hpp"
#include "ui/components/InputView.hpp"
#include "ui/components/KeyboardAvoider.hpp"
#include "ui/components/TermsFooterView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/Contact.hpp>

#include <memory>
#include <optional>

namespace tessaline {

/// Told that the buyer has finished the profile form, and which legal link was tapped. Held
/// weakly.
class ProfileDelegate : public TermsFooterViewDelegate {
public:
    virtual void userDidFinishRegistering() = 0;
};

/// The profile form at full height: full name, e-mail and CPF above the primary button and the
/// terms paragraph. The button is enabled exactly while all three are valid; the CPF's last
/// digit, the button or the keyboard's done key finish the form. The CPF's value is its digits.
/// It sends nothing itself. Made by `create`. Main thread only.
class ProfileView final : public KeyboardAvoider,
                          public Composable,
                          public ComposableDelegate,
                          public KeyboardAvoiderDelegate {
    struct Token {};

public:
    static std::shared_ptr<ProfileView> create(std::weak_ptr<ProfileDelegate> delegate,
                                               const ViewConfiguration& viewConfiguration);
    ProfileView(Token, std::weak_ptr<ProfileDelegate> delegate,
                const ViewConfiguration& viewConfiguration);

    /// Fills the inputs the contact has values for, as if typed, without finishing the form.
    void setup(const std::optional<Contact>& contact);

    std::shared_ptr<ProfileDelegate> profileDelegate() const { return profileDelegate_.lock(); }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<ProfileTermsFooterView>& termsView() const { return termsView_; }
    const std::shared_ptr<Button>& button() const { return button_; }
    const std::shared_ptr<InputView>& nameInput() const { return nameInput_; }
    const std::shared_ptr<InputView>& emailInput() const { return emailInput_; }
    const std::shared_ptr<InfoDetailInput>& cpfInput() const { return cpfInput_; }

    /// Ends editing and tells the delegate.
    void finishRegistering();

    void validationStatusChangedValid(bool valid) override;
    /// While the button is enabled and not busy.
    bool shouldExecuteDoneAction() const override;
    void keyboardDoneButtonTapped() override { finishRegistering(); }

private:
    void setup(const ViewConfiguration& viewConfiguration);

    std::weak_ptr<ProfileDelegate> profileDelegate_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    std::shared_ptr<ProfileTermsFooterView> termsView_;
    std::shared_ptr<Button> button_;
    std::shared_ptr<InputView> nameInput_;
    std::shared_ptr<InputView> emailInput_;
    std::shared_ptr<InfoDetailInput> cpfInput_;
};

} // namespace tessaline
