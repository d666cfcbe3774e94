#pragma once

#include "screens/pay/FinalizeConfirmationViewState.hpp"
#include "ui/components/HiddenDigitsInput.hpp"

#include <memory>
#include <string>
#include <utility>

namespace tessaline {

/// Told of a complete password and of the forgot-password tap. Held weakly.
class FinalizeConfirmationDelegate {
public:
    virtual ~FinalizeConfirmationDelegate() = default;
    virtual void didInputPassword(const std::string& password) = 0;
    virtual void didForgetPassword() = 0;
};

/// What both layouts of the payment password confirmation offer their controller. A layout is
/// a view as well. One payment per password: from `submitting` until a failed payment has put
/// the view back at password entry, a complete or confirmed password is not passed on. Main
/// thread only.
class FinalizeConfirmationView {
public:
    virtual ~FinalizeConfirmationView() = default;

    virtual const HiddenDigitsInputPtr& passwordInput() const = 0;
    virtual void render(const FinalizeConfirmationViewState& state) = 0;
    /// Back to an empty password entry.
    virtual void reset() = 0;

    std::shared_ptr<FinalizeConfirmationDelegate> delegate() const { return delegate_.lock(); }
    /// Passes the typed password to the delegate; nothing without one, or while a payment
    /// is under way.
    void didInputPassword();

protected:
    explicit FinalizeConfirmationView(std::weak_ptr<FinalizeConfirmationDelegate> delegate)
        : delegate_(std::move(delegate)) {}

    void setPaying(bool paying) { paying_ = paying; }

private:
    std::weak_ptr<FinalizeConfirmationDelegate> delegate_;
    bool paying_ = false;
};

} // namespace tessaline
