#pragma once

#include "flow/base/CustomViewController.hpp"
#include "flow/base/SlidableViewController.hpp"
#include "flow/message/MessageViewControllerDelegate.hpp"
#include "ui/message/MessageView.hpp"
#include "ui/message/MessageViewConfiguration.hpp"
#include "ui/message/MessageViewDelegate.hpp"

#include <memory>

namespace tessaline {

/// The screen of a message dialog. It shows a button only for an action that exists; what a tap
/// does is its delegate's (the dialog's coordinator) business. Make it through create().
class MessageViewController : public SlidableViewController,
                              public CustomViewController<MessageView>,
                              public MessageViewDelegate {
public:
    /// Only whether each action exists matters here; the controller keeps neither.
    MessageViewController(std::shared_ptr<const MessageViewConfiguration> viewConfiguration);

    /// Makes the controller with its view loaded, without the buttons of absent actions.
    static std::shared_ptr<MessageViewController>
    create(std::shared_ptr<const MessageViewConfiguration> viewConfiguration,
           bool hasPositiveAction, bool hasNeutralAction);

    std::shared_ptr<MessageViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MessageViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const MessageViewConfiguration& viewConfiguration() const { return *viewConfiguration_; }

    void loadView() override;
    /// The transparent bar, with the close button tinted grey and no title.
    void configNavBar() override;

    void positiveButtonTouched() override;
    void neutralButtonTouched() override;

private:
    std::weak_ptr<MessageViewControllerDelegate> delegate_;
    std::shared_ptr<const MessageViewConfiguration> viewConfiguration_;
};

} // namespace tessaline
