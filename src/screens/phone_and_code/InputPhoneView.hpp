#pragma once

#include "screens/phone_and_code/InputPhoneViewState.hpp"
#include "ui/components/InputView.hpp"
#include "ui/components/TermsFooterView.hpp"

#include <tessaline/Contact.hpp>

#include <tessaline/platform/ui/StackView.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// Told the two texts when the buyer confirms a number; also takes the footer's legal links.
/// Held weakly.
class InputPhoneViewDelegate : public TermsFooterViewDelegate {
public:
    virtual void userDidInput(const std::string& ddi, const std::string& phone) = 0;
};

/// The phone screen's root view, in either layout: a fixed country code beside a masked mobile
/// number that confirms itself as soon as it is valid. While a number is being sent (from
/// `pushing` until `error`, or until `updating`'s completion has run) it confirms nothing more,
/// so that a keystroke after the last digit does not send the number twice.
class InputPhoneView {
public:
    virtual ~InputPhoneView() = default;

    virtual const InputViewPtr& phoneInput() const = 0;
    virtual const InputViewPtr& ddiInput() const = 0;
    virtual void render(const InputPhoneViewState& state) = 0;

    /// Prefills the number from the contact's phone: its last eleven digits, masked. A complete
    /// mobile number is then confirmed at once.
    void setup(const std::optional<Contact>& contact);

    /// The country code: "INPUT_PHONE_DDI_VALUE", centred, not editable, 72 points wide.
    static InputViewPtr createDDIInput();
    /// The number: masked "(##) #####-####", valid only as a mobile number, phone pad, centred.
    static InputViewPtr createPhoneInput();

protected:
    /// The country code beside the number, as both layouts place them.
    static platform::ui::StackViewPtr createInputsStack(const InputViewPtr& ddi,
                                                        const InputViewPtr& phone);
    /// Tells a living delegate the two texts, when both have one and no number is being sent.
    void confirm(const std::shared_ptr<InputPhoneViewDelegate>& delegate) const;
    bool isSending() const { return sending_; }
    void setSending(bool sending) { sending_ = sending; }
    /// `completion`, preceded by the end of the sending while `view` lives.
    template <class V>
    static std::function<void()> endingSending(std::weak_ptr<V> view,
                                               std::function<void()> completion) {
        return [view = std::move(view), completion = std::move(completion)] {
            if (auto self = view.lock())
                self->setSending(false);
            if (completion)
                completion();
        };
    }

private:
    bool sending_ = false;
};

} // namespace tessaline
