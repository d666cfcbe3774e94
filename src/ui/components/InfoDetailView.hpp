#pragma once

#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The dark bubble with an explanatory text: white 11-point text on greyish brown, wrapped onto
/// as many lines as it needs, 9 points inside each edge, corners rounded on every layout pass.
class DetailsMessageView : public platform::ui::View {
public:
    static constexpr double inset = 9;
    static constexpr double cornerRadius = 5;

    DetailsMessageView();

    const platform::ui::LabelPtr& message() const { return message_; }

    void layoutSubviews() override;

private:
    platform::ui::LabelPtr message_;
};

/// A 16-point info icon that opens its bubble below itself when tapped and closes it at the
/// next tap, showing the activated icon while open. The bubble is the icon's subview lying
/// outside its bounds, so it hides with the icon, and an open bubble stays open across that.
///
/// Made by `create`; its tap recogniser holds it weakly. Main thread only.
class InfoDetailView : public platform::ui::View {
public:
    static constexpr double size = 16;

    static std::shared_ptr<InfoDetailView> create();

    /// Whether the bubble is open.
    bool selected() const { return selected_; }
    const platform::ui::ImageViewPtr& imageView() const { return imageView_; }
    const std::shared_ptr<DetailsMessageView>& messageView() const { return messageView_; }
    /// Shown while closed.
    const platform::ui::ImagePtr& image() const { return image_; }
    /// Shown while open.
    const platform::ui::ImagePtr& imageSelected() const { return imageSelected_; }

    /// The tap's action: opens a closed bubble, closes an open one, and swaps the icon.
    void didTap();

    InfoDetailView();

private:
    void setup();
    void setupViews();

    bool selected_ = false;
    platform::ui::ImageViewPtr imageView_;
    std::shared_ptr<DetailsMessageView> messageView_;
    platform::ui::ImagePtr image_;
    platform::ui::ImagePtr imageSelected_;
};

using InfoDetailViewPtr = std::shared_ptr<InfoDetailView>;

} // namespace tessaline
