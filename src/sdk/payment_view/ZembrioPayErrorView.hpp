#pragma once

#include "ui/components/Button.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// Told when the person asks to load the widgets again. Held weakly. Main thread only.
class ZembrioPayErrorViewDelegate {
public:
    virtual void didTapTryAgain() = 0;

protected:
    ~ZembrioPayErrorViewDelegate() = default;
};

/// The payment view's failed state: the reload image, the generic error text and a try-again
/// button. Its texts and image never change; its height follows from them.
class ZembrioPayErrorView : public platform::ui::View {
public:
    explicit ZembrioPayErrorView(platform::ui::Rect frame = {});
    static std::shared_ptr<ZembrioPayErrorView> create(platform::ui::Rect frame = {}) {
        return std::make_shared<ZembrioPayErrorView>(frame);
    }

    std::shared_ptr<ZembrioPayErrorViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZembrioPayErrorViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<platform::ui::ImageView>& image() const { return image_; }
    const std::shared_ptr<Label>& message() const { return message_; }
    const std::shared_ptr<Button>& button() const { return button_; }

    /// Tells the delegate, while it lives.
    void didTapTryAgain();

private:
    void setup();

    std::weak_ptr<ZembrioPayErrorViewDelegate> delegate_;
    std::shared_ptr<platform::ui::ImageView> image_;
    std::shared_ptr<Label> message_;
    std::shared_ptr<Button> button_;
};

} // namespace tessaline
