#pragma once

#include "ui/message/MessageViewConfiguration.hpp"

#include <tessaline/Error.hpp>

#include <functional>
#include <memory>

namespace tessaline {

/// Shows and closes message dialogs and error alerts for a screen (its coordinator). Held weakly.
class MessageDelegate {
public:
    virtual ~MessageDelegate() = default;

    /// A dialog with the configuration's wording; a button shows only for an action given.
    virtual void presentMessage(std::shared_ptr<const MessageViewConfiguration> viewConfiguration,
                                std::function<void()> positiveAction,
                                std::function<void()> neutralAction) = 0;
    virtual void dismissMessage() = 0;
    /// The error's alert over the screen, as presentError() shows it; the completion runs
    /// after "OK".
    virtual void presentError(ErrorPtr error, std::function<void()> completion) = 0;
};

} // namespace tessaline
