#pragma once

namespace tessaline {

/// What a message dialog's controller reports to its coordinator. Held weakly.
class MessageViewControllerDelegate {
public:
    virtual ~MessageViewControllerDelegate() = default;

    virtual void positiveButtonTouched() = 0;
    virtual void neutralButtonTouched() = 0;
};

} // namespace tessaline
