#pragma once

#include "ui/message/ViewConfiguration.hpp"

#include <string>

namespace tessaline {

/// A password screen's wording: the screen's texts plus the hint under the digits, shown while
/// nothing went wrong.
class PasswordViewConfiguration : public ViewConfiguration {
public:
    virtual std::string hint() const = 0;
};

/// Choosing a password at sign-up.
class RegisterPasswordViewConfiguration : public PasswordViewConfiguration {
public:
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string primaryButtonLoading() const override;
    std::string primaryButtonSuccess() const override;
    std::string hint() const override;
};

/// Typing the sign-up password again: the first-entry texts with the confirmation's hint.
class RegisterPasswordConfirmationViewConfiguration final
    : public RegisterPasswordViewConfiguration {
public:
    std::string hint() const override;
};

/// Choosing a new password after a reset.
class ResetPasswordViewConfiguration : public PasswordViewConfiguration {
public:
    std::string title() const override;
    platform::ui::AttributedString body() const override;
    std::string primaryButtonTitle() const override;
    std::string primaryButtonLoading() const override;
    std::string primaryButtonSuccess() const override;
    std::string hint() const override;
};

/// Typing the new password again: the first-entry texts with the confirmation's hint.
class ResetPasswordConfirmationViewConfiguration final : public ResetPasswordViewConfiguration {
public:
    std::string hint() const override;
};

} // namespace tessaline
