#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/ViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/trust_device/TrustDeviceView.hpp"
#include "screens/trust_device/TrustDeviceViewModel.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/ui/BarButtonItem.hpp>

#include <memory>
#include <optional>

namespace tessaline {

/// Asks the signed-in buyer whether to trust this device, in the layout of the sheet's height
/// chosen once when the view loads. A tap sends its choice, logged as "Safe Device Screen -
/// Button Clicked" when its answer arrives; one choice at a time, so that the flow never moves
/// on twice. A success follows the server's next step once the tapped button has shown it. Any
/// failure, and an answer that names no step to follow, shows an alert (the generic one where
/// the error has no text of its own) and brings back the close button, so that a failing server
/// never keeps the buyer here. No help button and no way back. Main thread only.
class TrustDeviceViewController : public ViewController<TrustDeviceViewModel>,
                                  public CustomViewController<TrustDeviceView>,
                                  public TrustDeviceDelegate,
                                  public ViewModelDelegate {
public:
    using ViewController::ViewController;

    /// The reduced layout when the scale provider answers reduced; the full one otherwise.
    void loadView() override;
    /// No back button, and no left item until a choice has failed: then the close button.
    void viewWillAppear(bool animated) override;

    void didRequestToTrustDevice() override { send(true); }
    void didRequestToSkipTrustDevice() override { send(false); }
    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<TrustDeviceViewController> weakSelf();
    void send(bool activate);
    /// Back to both buttons, the alert, and the close button.
    void failed(ErrorPtr error);
    void logEvent(bool activate, bool success, std::optional<Step> next) const;

    bool sending_ = false;
    bool failed_ = false;
    /// The close button the coordinator gave the screen, kept off the bar until a failure.
    platform::ui::BarButtonItemPtr closeButton_;
};

} // namespace tessaline
