/*
 * Lays the question out as one block, centred vertically in the sheet. `create` builds the object
 * and then runs `setup`, which hangs image, title, body and buttons below one another inside
 * `contentView_`. The constraints form an unbroken chain from the block's top to its bottom, and
 * that chain gives the block its height. Taps leave through the button stack, which is handed this
 * view; the view itself reaches its delegate only through a weak pointer.
 */
#include "screens/trust_device/TrustDeviceViewFull.hpp"

#include "ui/components/ViewConstrainer.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/style/Device.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include <utility>

namespace tessaline {

namespace layout = platform::ui::layout;

std::shared_ptr<TrustDeviceViewFull>
TrustDeviceViewFull::create(std::weak_ptr<TrustDeviceDelegate> delegate,
                            const ViewConfiguration& viewConfiguration) {
    // Two steps, because `setup` calls `shared_from_this`, which throws while no shared pointer
    // owns the view yet, as is the case inside the constructor. The constructor is public for
    // `make_shared`; its private `Token` parameter marks it as not meant for direct use.
    auto view =
        std::make_shared<TrustDeviceViewFull>(Token{}, std::move(delegate), viewConfiguration);
    view->setup(viewConfiguration);
    return view;
}

TrustDeviceViewFull::TrustDeviceViewFull(Token, std::weak_ptr<TrustDeviceDelegate> delegate,
                                         const ViewConfiguration& viewConfiguration)
    : platform::ui::View(platform::ui::Screen::main().bounds()), delegate_(std::move(delegate)),
      contentView_(platform::ui::View::create()),
      image_(platform::ui::ImageView::create(Asset::icoDispositivoSeguro.image())),
      titleLabel_(Label::create(Label::FullScreenStyle::title1)),
      bodyLabel_(Label::create(Label::FullScreenStyle::body)),
      activateButton_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle(),
                                     viewConfiguration.primaryButtonLoading(),
                                     viewConfiguration.primaryButtonSuccess(), "")),
      notNowButton_(Button::create(Button::Style::secondary,
                                   viewConfiguration.secondaryButtonTitle(),
                                   viewConfiguration.secondaryButtonLoading(),
                                   viewConfiguration.secondaryButtonSuccess(), "")) {}

void TrustDeviceViewFull::setup(const ViewConfiguration& viewConfiguration) {
    setBackgroundColor(platform::ui::Color::white());

    addSubview(contentView_);
    // The centre anchors place the block, and the two inequalities hold it inside the view's top
    // and bottom edges. The right margin is negative because offsets count rightwards, so an inset
    // from the right edge has to point left.
    layout::activate({
        contentView_->centerXAnchor().equalTo(centerXAnchor()),
        contentView_->centerYAnchor().equalTo(centerYAnchor()),
        contentView_->leftAnchor().equalTo(leftAnchor(), Margin::horizontal()),
        contentView_->rightAnchor().equalTo(rightAnchor(), -Margin::horizontal()),
        contentView_->topAnchor().greaterThanOrEqualTo(topAnchor()),
        contentView_->bottomAnchor().lessThanOrEqualTo(bottomAnchor()),
    });

    // A very small screen has no room for the picture.
    const bool showsImage = Device::size() != Device::Size::verySmall;
    // When the image is left out it still exists and `image()` still returns it, but it has no
    // parent view. No constraint may mention it in that case, which is why the layout below
    // branches on the same flag.
    if (showsImage)
        contentView_->addSubview(image_);
    contentView_->addSubview(titleLabel_);
    if (showsImage) {
        layout::activate({
            image_->topAnchor().equalTo(contentView_->topAnchor(),
                                        Margin::Reduced::verticalLarge()),
            image_->centerXAnchor().equalTo(contentView_->centerXAnchor()),
            titleLabel_->topAnchor().equalTo(image_->bottomAnchor(), Margin::verticalSmall()),
        });
    } else {
        // Without the image the title takes over its place, with the same margin to the top of the
        // block.
        layout::activate({titleLabel_->topAnchor().equalTo(contentView_->topAnchor(),
                                                           Margin::Reduced::verticalLarge())});
    }
    layout::activate({
        titleLabel_->leftAnchor().equalTo(contentView_->leftAnchor()),
        titleLabel_->rightAnchor().equalTo(contentView_->rightAnchor()),
    });
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_, Margin::verticalSmall(),
                                        *contentView_);

    // The stack builder takes a shared pointer to the view, the reason `setup` cannot run from the
    // constructor.
    auto buttons =
        makeButtonStack(std::static_pointer_cast<TrustDeviceViewFull>(shared_from_this()));
    ViewConstrainer::constrainViewBelow(buttons, *bodyLabel_, Margin::Reduced::verticalLarge(),
                                        *contentView_);
    // Closes the vertical chain. Without this line nothing would tie the block's height to its
    // content, and centring it would have no definite result.
    layout::activate({buttons->bottomAnchor().equalTo(contentView_->bottomAnchor())});

    titleLabel_->setText(viewConfiguration.title());
    titleLabel_->setTextAlignment(platform::ui::TextAlignment::center);
    // Zero lifts the line limit, so a long text wraps and makes the block taller.
    titleLabel_->setNumberOfLines(0);
    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setTextAlignment(platform::ui::TextAlignment::center);
    bodyLabel_->setNumberOfLines(0);
}

} // namespace tessaline
