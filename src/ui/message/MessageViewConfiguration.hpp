#pragma once

#include "ui/message/ViewConfiguration.hpp"

#include <tessaline/platform/ui/Image.hpp>

#include <memory>

namespace tessaline {

/// The wording of a message dialog, with the image it shows above its texts.
class MessageViewConfiguration : public ViewConfiguration {
public:
    /// None shows no image.
    virtual std::shared_ptr<platform::ui::Image> image() const = 0;
};

} // namespace tessaline
