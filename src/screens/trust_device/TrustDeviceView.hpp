#pragma once

#include "screens/trust_device/TrustDeviceViewState.hpp"
#include "ui/components/Button.hpp"

#include <tessaline/platform/ui/StackView.hpp>

#include <memory>

namespace tessaline {

/// Told which button the buyer tapped. Held weakly.
class TrustDeviceDelegate {
public:
    virtual ~TrustDeviceDelegate() = default;
    virtual void didRequestToTrustDevice() = 0;
    virtual void didRequestToSkipTrustDevice() = 0;
};

/// What both trust-device layouts offer their controller; the feedback is the same in both. A
/// layout is a view as well. Main thread only.
class TrustDeviceView {
public:
    virtual ~TrustDeviceView() = default;

    virtual std::shared_ptr<TrustDeviceDelegate> delegate() const = 0;
    virtual const std::shared_ptr<Button>& activateButton() const = 0;
    virtual const std::shared_ptr<Button>& notNowButton() const = 0;

    /// Pushing shows loading on the chosen button and leaves the other usable; updating shows
    /// the chosen button's success, runs the completion 0.5 s later and makes the button usable
    /// again 0.5 s after that; an error returns both buttons to their titles at once.
    void render(const TrustDeviceViewState& state);
    /// The activate button trusts the device, any other skips; nothing without a delegate.
    void didTapButton(const Button& sender);

protected:
    /// The two buttons stacked, activate first; each tap goes to `didTapButton` while `self`
    /// lives.
    static platform::ui::StackViewPtr makeButtonStack(const std::shared_ptr<TrustDeviceView>& self);
};

} // namespace tessaline
