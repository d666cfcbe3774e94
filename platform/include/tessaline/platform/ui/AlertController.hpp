#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/ViewController.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::platform::ui {

class Button;

/// One choice of an alert. Its enabled flag may change while the alert is on screen; a disabled
/// action's button shows as disabled and takes no tap.
class TESSALINE_PLATFORM_EXPORT AlertAction {
public:
    enum class Style { defaultStyle, cancel, destructive };
    using Handler = std::function<void(AlertAction&)>;

    AlertAction(std::string title, Style style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    static std::shared_ptr<AlertAction> create(std::string title, Style style = Style::defaultStyle,
                                               Handler handler = nullptr) {
        return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
    }

    const std::string& title() const { return title_; }
    Style style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    const Handler& handler() const { return handler_; }

private:
    friend class AlertController;

    std::string title_;
    Style style_;
    Handler handler_;
    bool enabled_ = true;
    std::weak_ptr<Button> button_; ///< its button in the alert shown
};

using AlertActionPtr = std::shared_ptr<AlertAction>;

/// A modal alert with a title, a message and action buttons. Choosing an action dismisses the
/// alert (animated) and runs the action's handler once the alert is gone. Its view holds a label
/// for the title and the message and one button per action, so it is driven and dumped like any
/// screen; the view's tint colour is the buttons' colour.
class TESSALINE_PLATFORM_EXPORT AlertController : public ViewController {
public:
    enum class Style { alert, actionSheet };

    AlertController(std::optional<std::string> title, std::optional<std::string> message,
                    Style style);
    static std::shared_ptr<AlertController> create(std::optional<std::string> title,
                                                   std::optional<std::string> message,
                                                   Style style = Style::alert) {
        return std::make_shared<AlertController>(std::move(title), std::move(message), style);
    }

    /// Set through the alert, the title is shown at once, also when the alert is up.
    void setTitle(std::optional<std::string> title);
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    Style preferredStyle() const { return style_; }
    void addAction(AlertActionPtr action);
    const std::vector<AlertActionPtr>& actions() const { return actions_; }

    void loadView() override;

private:
    void choose(const AlertActionPtr& action);
    void rebuild();

    std::optional<std::string> message_;
    Style style_;
    std::vector<AlertActionPtr> actions_;
    bool chosen_ = false;
};

using AlertControllerPtr = std::shared_ptr<AlertController>;

} // namespace tessaline::platform::ui
