#pragma once

#include "ui/components/StatusView.hpp"

#include <tessaline/platform/ui/Button.hpp>
#include <tessaline/platform/ui/Color.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// The kit's push button in one of its styles. Framed styles carry a small status view over
/// their face that shows a request running, succeeded or failed; while it shows, the button
/// ignores touches. Main thread only.
class Button : public platform::ui::Button {
public:
    enum class Style { primary, secondary, secondaryWhite, detail, strokelessDetail, green, none };

    /// The messages are the status view's defaults, shown for a status without its own text.
    Button(Style style, std::string title, std::string loadingMessage, std::string successMessage,
           std::string errorMessage);
    static std::shared_ptr<Button> create(Style style, std::string title,
                                          std::string loadingMessage = "",
                                          std::string successMessage = "",
                                          std::string errorMessage = "") {
        return std::make_shared<Button>(style, std::move(title), std::move(loadingMessage),
                                        std::move(successMessage), std::move(errorMessage));
    }

    Style style() const { return style_; }
    const std::shared_ptr<StatusView>& statusView() const { return statusView_; }

    /// Shows the loading status.
    void startLoading();
    /// Shows the success status (the default message when none is given); 0.5 s later runs the
    /// completion, and with `reset` returns to the title 0.5 s after that.
    void stopLoadingWithSuccess(std::optional<std::string> message,
                                std::function<void()> completion, bool reset);
    /// The same with the error status.
    void stopLoadingWithError(std::optional<std::string> message, std::function<void()> completion,
                              bool reset);
    /// Returns at once to the normal face and takes touches again.
    void stopLoading();
    /// Whether a status shows: from the loading until the normal face returns, the button takes
    /// no touches, so what it sent is under way.
    bool showsStatus() const { return !isUserInteractionEnabled(); }
    /// Whether a tap would act: enabled, and no status showing. What a done key that stands for
    /// the button asks, so that it never sends what the button has sent already.
    bool takesTaps() const { return isEnabled() && !showsStatus(); }

    /// Enabled, the style's background; disabled, light grey.
    void setEnabled(bool enabled) override;
    /// The detail style shows a present title underlined.
    void setTitle(std::optional<std::string> title, platform::ui::ControlState state) override;

private:
    void setup(const std::string& title);
    void setupSelf();
    void setupStatusView();
    void stopWithStatus(const StatusView::State& state, std::function<void()> completion,
                        bool reset);

    Style style_;
    std::shared_ptr<StatusView> statusView_;
    // Counts status changes, so that a delayed reset never undoes a newer one.
    std::uint64_t statusChange_ = 0;
};

/// The style's background colour when enabled.
platform::ui::Color backgroundColor(Button::Style style);
/// The style's title colour.
platform::ui::Color textColor(Button::Style style);

} // namespace tessaline
