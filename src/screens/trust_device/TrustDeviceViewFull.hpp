#pragma once

#include "screens/trust_device/TrustDeviceView.hpp"
#include "ui/message/ViewConfiguration.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The trust-device question at full height: image, title, body and the two buttons in a block
/// centred in the sheet. A very small screen leaves the image out. Made by `create`. Main thread
/// only.
class TrustDeviceViewFull final : public platform::ui::View, public TrustDeviceView {
    struct Token {};

public:
    static std::shared_ptr<TrustDeviceViewFull> create(std::weak_ptr<TrustDeviceDelegate> delegate,
                                                       const ViewConfiguration& viewConfiguration);
    TrustDeviceViewFull(Token, std::weak_ptr<TrustDeviceDelegate> delegate,
                        const ViewConfiguration& viewConfiguration);

    std::shared_ptr<TrustDeviceDelegate> delegate() const override { return delegate_.lock(); }
    const std::shared_ptr<Button>& activateButton() const override { return activateButton_; }
    const std::shared_ptr<Button>& notNowButton() const override { return notNowButton_; }
    const platform::ui::ViewPtr& contentView() const { return contentView_; }
    const platform::ui::ImageViewPtr& image() const { return image_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }

private:
    void setup(const ViewConfiguration& viewConfiguration);

    std::weak_ptr<TrustDeviceDelegate> delegate_;
    platform::ui::ViewPtr contentView_;
    platform::ui::ImageViewPtr image_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    std::shared_ptr<Button> activateButton_;
    std::shared_ptr<Button> notNowButton_;
};

} // namespace tessaline
