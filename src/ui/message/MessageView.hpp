#pragma once

#include "ui/components/Button.hpp"
#include "ui/message/MessageViewConfiguration.hpp"
#include "ui/message/MessageViewDelegate.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// A message dialog's face on a nearly opaque white page: an image, a title, a body and two
/// stacked buttons, all centred. The image gives up height first when the texts need room.
class MessageView : public platform::ui::View {
public:
    explicit MessageView(const MessageViewConfiguration& viewConfiguration);

    std::shared_ptr<MessageViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MessageViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<Button>& positiveButton() const { return positiveButton_; }
    const std::shared_ptr<Button>& neutralButton() const { return neutralButton_; }
    const std::shared_ptr<platform::ui::StackView>& stackView() const { return stackView_; }
    const std::shared_ptr<platform::ui::StackView>& contentStackView() const {
        return contentStackView_;
    }
    const std::shared_ptr<platform::ui::StackView>& buttonsStackView() const {
        return buttonsStackView_;
    }

    /// Tells the delegate, while it lives.
    void positiveButtonTouched();
    void neutralButtonTouched();

private:
    void setup(const MessageViewConfiguration& viewConfiguration);

    std::weak_ptr<MessageViewDelegate> delegate_;
    std::shared_ptr<platform::ui::ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> bodyLabel_;
    std::shared_ptr<Button> positiveButton_;
    std::shared_ptr<Button> neutralButton_;
    std::shared_ptr<platform::ui::StackView> stackView_;
    std::shared_ptr<platform::ui::StackView> contentStackView_;
    std::shared_ptr<platform::ui::StackView> buttonsStackView_;
};

} // namespace tessaline
