#pragma once

#include "screens/welcome/WelcomeViewDelegate.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// The welcome back card: a rounded light box with a title over a body and an arrow at its
/// right. A tap anywhere on it tells the delegate the buyer wants to continue. Made by
/// `create`, which attaches the tap. Main thread only.
class WelcomeCell : public platform::ui::View {
    struct Token {};

public:
    static std::shared_ptr<WelcomeCell> create(platform::ui::Rect frame = {});
    WelcomeCell(Token, platform::ui::Rect frame);

    std::shared_ptr<WelcomeViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WelcomeViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// Tells a living delegate.
    void didTap();

    const platform::ui::StackViewPtr& stack() const { return stack_; }
    const std::shared_ptr<Label>& title() const { return title_; }
    const std::shared_ptr<Label>& body() const { return body_; }
    const platform::ui::ImageViewPtr& detailImage() const { return detailImage_; }

    void layoutSubviews() override;

private:
    std::weak_ptr<WelcomeViewDelegate> delegate_;
    platform::ui::StackViewPtr stack_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> body_;
    platform::ui::ImageViewPtr detailImage_;
};

} // namespace tessaline
