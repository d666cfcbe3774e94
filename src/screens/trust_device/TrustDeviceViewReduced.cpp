/*
 * Lays the question out for a low sheet, pinned directly to the view instead of to a centred
 * block. Image, title and body hang from the top edge while the buttons stand on the bottom edge,
 * and the gap between the two groups takes up whatever height is left. `create` must finish
 * building the object before `setup` runs, since `setup` needs a shared pointer to the view.
 */
#include "screens/trust_device/TrustDeviceViewReduced.hpp"

#include "ui/components/ViewConstrainer.hpp"
#include "ui/generated/Asset.hpp"
#include "ui/style/Margin.hpp"

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/LayoutConstraint.hpp>
#include <tessaline/platform/ui/Screen.hpp>

#include <utility>

namespace tessaline {

namespace layout = platform::ui::layout;

std::shared_ptr<TrustDeviceViewReduced>
TrustDeviceViewReduced::create(std::weak_ptr<TrustDeviceDelegate> delegate,
                               const ViewConfiguration& viewConfiguration) {
    // `shared_from_this` in `setup` works only once `make_shared` has returned, so the layout is
    // not done in the constructor.
    auto view =
        std::make_shared<TrustDeviceViewReduced>(Token{}, std::move(delegate), viewConfiguration);
    view->setup(viewConfiguration);
    return view;
}

TrustDeviceViewReduced::TrustDeviceViewReduced(Token, std::weak_ptr<TrustDeviceDelegate> delegate,
                                               const ViewConfiguration& viewConfiguration)
    : platform::ui::View(platform::ui::Screen::main().bounds()), delegate_(std::move(delegate)),
      activateButton_(Button::create(Button::Style::primary, viewConfiguration.primaryButtonTitle(),
                                     viewConfiguration.primaryButtonLoading(),
                                     viewConfiguration.primaryButtonSuccess(), "")),
      notNowButton_(Button::create(Button::Style::secondary,
                                   viewConfiguration.secondaryButtonTitle(),
                                   viewConfiguration.secondaryButtonLoading(),
                                   viewConfiguration.secondaryButtonSuccess(), "")),
      image_(platform::ui::ImageView::create(Asset::icoDispositivoSeguro.image())),
      titleLabel_(Label::create(Label::ReducedStyle::title)),
      bodyLabel_(Label::create(Label::ReducedStyle::body)) {}

void TrustDeviceViewReduced::setup(const ViewConfiguration& viewConfiguration) {
    setBackgroundColor(platform::ui::Color::white());

    addSubview(image_);
    addSubview(titleLabel_);
    // Only the image's width is a constant. Its height follows the width, so changing `imageSize`
    // keeps it square. The title's side margins also set those of the rest, provided the body
    // keeps to the title's edges.
    layout::activate({
        image_->topAnchor().equalTo(topAnchor(), Margin::Reduced::verticalLarge()),
        image_->centerXAnchor().equalTo(centerXAnchor()),
        image_->widthAnchor().equalToConstant(imageSize),
        image_->heightAnchor().equalTo(image_->widthAnchor()),
        titleLabel_->topAnchor().equalTo(image_->bottomAnchor(), Margin::verticalSmall()),
        titleLabel_->leftAnchor().equalTo(leftAnchor(), Margin::horizontal()),
        titleLabel_->rightAnchor().equalTo(rightAnchor(), -Margin::horizontal()),
    });
    ViewConstrainer::constrainViewBelow(bodyLabel_, *titleLabel_, Margin::verticalSmall(), *this);

    auto buttons =
        makeButtonStack(std::static_pointer_cast<TrustDeviceViewReduced>(shared_from_this()));
    addSubview(buttons);
    // The bottom is fixed and the top is only a minimum distance. On a taller sheet the buttons
    // stay down and the gap grows; a longer body can push down only until that minimum is reached.
    // The side edges come from the body, so text and buttons stay aligned.
    layout::activate({
        buttons->bottomAnchor().equalTo(bottomAnchor(), -Margin::verticalSmall()),
        buttons->topAnchor().greaterThanOrEqualTo(bodyLabel_->bottomAnchor(),
                                                  Margin::Reduced::verticalNormal()),
        buttons->leftAnchor().equalTo(bodyLabel_->leftAnchor()),
        buttons->rightAnchor().equalTo(bodyLabel_->rightAnchor()),
    });

    titleLabel_->setText(viewConfiguration.title());
    titleLabel_->setTextAlignment(platform::ui::TextAlignment::center);
    bodyLabel_->setAttributedText(viewConfiguration.body());
    bodyLabel_->setTextAlignment(platform::ui::TextAlignment::center);
    // Zero lets the body wrap over as many lines as it needs. The title gets no such setting here
    // and keeps the line limit of its label style.
    bodyLabel_->setNumberOfLines(0);
}

} // namespace tessaline
