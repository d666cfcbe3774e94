#pragma once

namespace tessaline {

/// What a message view reports: a tap on one of its two buttons. Held weakly.
class MessageViewDelegate {
public:
    virtual ~MessageViewDelegate() = default;

    virtual void positiveButtonTouched() = 0;
    virtual void neutralButtonTouched() = 0;
};

} // namespace tessaline
