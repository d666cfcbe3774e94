#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/ViewController.hpp"
#include "flow/base/ViewModelDelegate.hpp"
#include "screens/trust_device/TrustDeviceView.hpp"
#include "screens/trust_device/TrustDeviceViewModel.hpp"

#include <memory>
#include <optional>

namespace tessaline {

/// Asks the signed-in buyer whether to trust this device, in the layout of the sheet's height
/// chosen once when the view loads. Each tap sends its own choice, logged as "Safe Device Screen
/// - Button Clicked" when its answer arrives; a success follows the server's next step once
/// the tapped button has shown it, a failure shows its alert. No help button and no way back.
/// Main thread only.
class TrustDeviceViewController : public ViewController<TrustDeviceViewModel>,
                                  public CustomViewController<TrustDeviceView>,
                                  public TrustDeviceDelegate,
                                  public ViewModelDelegate {
public:
    using ViewController::ViewController;

    /// The reduced layout when the scale provider answers reduced; the full one otherwise.
    void loadView() override;
    /// Neither a back button nor a left item.
    void viewWillAppear(bool animated) override;

    void didRequestToTrustDevice() override { send(true); }
    void didRequestToSkipTrustDevice() override { send(false); }
    void viewModelNavigateNext(const Step& next) override { navigateNext(next); }

private:
    std::weak_ptr<TrustDeviceViewController> weakSelf();
    void send(bool activate);
    void logEvent(bool activate, bool success, std::optional<Step> next) const;
};

} // namespace tessaline
