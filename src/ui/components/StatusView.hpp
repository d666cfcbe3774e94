#pragma once

#include "ui/components/Loading.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// The kit's feedback unit: a Loading above a centred message. Owners drive it with render().
class StatusView : public platform::ui::View {
public:
    enum class Style { small, normal };

    /// What to show; an absent message shows the view's default for the state, an empty one
    /// stays empty.
    struct State {
        enum class Kind { loading, success, error, none };

        static State loading(std::optional<std::string> message = std::nullopt) {
            return {Kind::loading, nullptr, std::move(message)};
        }
        static State success(platform::ui::ImagePtr image = nullptr,
                             std::optional<std::string> message = std::nullopt) {
            return {Kind::success, std::move(image), std::move(message)};
        }
        static State error(std::optional<std::string> message = std::nullopt) {
            return {Kind::error, nullptr, std::move(message)};
        }
        static State none() { return {Kind::none, nullptr, std::nullopt}; }

        Kind kind;
        platform::ui::ImagePtr image;
        std::optional<std::string> message;
    };

    /// The messages are the defaults shown for states without a message of their own.
    StatusView(Style style, std::string loadingMessage, std::string successMessage,
               std::string errorMessage);

    /// Shows the state; `none` hides the view and keeps the label's text.
    void render(const State& state);

    Style style() const { return style_; }
    const std::string& loadingMessage() const { return loadingMessage_; }
    const std::string& successMessage() const { return successMessage_; }
    const std::string& errorMessage() const { return errorMessage_; }
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<Loading>& loading() const { return loading_; }

private:
    void setupMessage();
    void setupLoading();

    Style style_;
    std::string loadingMessage_;
    std::string successMessage_;
    std::string errorMessage_;
    std::shared_ptr<Label> messageLabel_;
    std::shared_ptr<Loading> loading_;
};

} // namespace tessaline
