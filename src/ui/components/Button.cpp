/*
 * Draws a push button by style and runs its status cycle: loading, then success or error, then
 * back to the title if asked. Outside the detail style, the status view lies over the title.
 * Showing a status turns touches off, and stopLoading turns them on again. Every status change
 * raises one counter, and a delayed reset acts only if the counter still has the value it
 * captured.
 */
#include "ui/components/Button.hpp"

#include "ui/components/View+Async.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/platform/ui/AttributedString.hpp>
#include <tessaline/platform/ui/Font.hpp>

namespace tessaline {

using platform::ui::AttributedString;
using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::Font;

namespace {
constexpr double kStatusDelay = 0.5;
} // namespace

// With no default label, a compiler can warn when a new style has no colour here; the last return
// serves values outside the enumeration.
Color backgroundColor(Button::Style style) {
    switch (style) {
    case Button::Style::primary:
        return Palette::cerise();
    case Button::Style::secondary:
        return Color::white();
    case Button::Style::green:
        return Color(43 / 255.0, 179 / 255.0, 54 / 255.0, 1);
    case Button::Style::secondaryWhite:
    case Button::Style::detail:
    case Button::Style::strokelessDetail:
    case Button::Style::none:
        return Color::clear();
    }
    return Color::clear();
}

Color textColor(Button::Style style) {
    switch (style) {
    case Button::Style::secondary:
        return Palette::cerise();
    case Button::Style::detail:
        return Palette::greyishBrown();
    case Button::Style::strokelessDetail:
        return Palette::fadedGreyishBrown();
    case Button::Style::primary:
    case Button::Style::secondaryWhite:
    case Button::Style::green:
    case Button::Style::none:
        return Color::white();
    }
    return Color::white();
}

Button::Button(Style style, std::string title, std::string loadingMessage,
               std::string successMessage, std::string errorMessage)
    : style_(style),
      statusView_(std::make_shared<StatusView>(StatusView::Style::small, std::move(loadingMessage),
                                               std::move(successMessage),
                                               std::move(errorMessage))) {
    // A virtual call in a constructor stops at this class, so this runs the setEnabled below,
    // which needs style_ already set to pick the background.
    setEnabled(true);
    setup(title);
}

void Button::setup(const std::string& title) {
    const bool small = style_ == Style::detail || style_ == Style::strokelessDetail;
    titleLabel()->setFont(small ? Font::systemFont(11) : Font::boldSystemFont(15));
    setTitleColor(textColor(style_), ControlState::normal);
    setTitleColor(Color::white(), ControlState::disabled);
    setTitle(title, ControlState::normal);
    // The detail style ends here: its height is left to its title and container, and its status
    // view is never added as a subview.
    if (style_ == Style::detail) {
        setTitleEdgeInsets({.top = 0, .left = 0, .bottom = -10, .right = 0});
        return;
    }
    setClipsToBounds(true);
    layer().setCornerRadius(5);
    setupSelf();
    setupStatusView();
}

void Button::setupSelf() {
    // A container may override the height.
    platform::ui::layout::activate({heightAnchor().equalToConstant(50)->withPriority(
        platform::ui::LayoutPriority::defaultHigh)});
}

void Button::setupStatusView() {
    addSubview(statusView_);
    platform::ui::layout::activate(platform::ui::layout::edges(*statusView_, *this));
    stopLoading();
}

void Button::setEnabled(bool enabled) {
    platform::ui::Button::setEnabled(enabled);
    // The state is read back from the control, and the qualified name picks the free function
    // above.
    setBackgroundColor(isEnabled() ? tessaline::backgroundColor(style_) : Palette::lightGrey());
}

void Button::setTitle(std::optional<std::string> title, ControlState state) {
    if (style_ == Style::detail && title) {
        setAttributedTitle(
            AttributedString(std::move(*title),
                             {.foregroundColor = textColor(style_),
                              .underlineStyle = platform::ui::UnderlineStyle::single}),
            state);
        return;
    }
    platform::ui::Button::setTitle(std::move(title), state);
}

// Raising the counter disarms a reset still pending from an earlier stop: one that captured 3
// finds 4 and leaves the loading status up. That stop's completion still runs.
void Button::startLoading() {
    ++statusChange_;
    statusView_->render(StatusView::State::loading());
    setUserInteractionEnabled(false);
}

void Button::stopLoadingWithSuccess(std::optional<std::string> message,
                                    std::function<void()> completion, bool reset) {
    stopWithStatus(StatusView::State::success(nullptr, std::move(message)), std::move(completion),
                   reset);
}

void Button::stopLoadingWithError(std::optional<std::string> message,
                                  std::function<void()> completion, bool reset) {
    stopWithStatus(StatusView::State::error(std::move(message)), std::move(completion), reset);
}

// Suppose the counter goes from 4 to 5 here. After 0.5 s the completion runs; if it calls
// startLoading, the counter becomes 6, so the check 0.5 s later fails and the loading status
// stays. Without reset, the status remains and touches stay off until a later call ends it.
void Button::stopWithStatus(const StatusView::State& state, std::function<void()> completion,
                            bool reset) {
    const auto change = ++statusChange_;
    statusView_->render(state);
    setUserInteractionEnabled(false);
    // Empty unless a shared_ptr owns the button, as create ensures; the reset would then never
    // run.
    std::weak_ptr<platform::ui::View> weak = weak_from_this();
    async(*this, kStatusDelay, [weak, change, completion = std::move(completion), reset] {
        // The completion runs even when the button has gone.
        if (completion)
            completion();
        // Locked after the completion, since that call may release the button's last owner.
        auto self = weak.lock();
        if (!reset || !self)
            return;
        async(*self, kStatusDelay, [weak, change] {
            auto button = std::static_pointer_cast<Button>(weak.lock());
            // A newer status (a new request, another stop) wins over this reset.
            if (button && button->statusChange_ == change)
                button->stopLoading();
        });
    });
}

// Also cuts a status short: the raised counter makes any pending reset do nothing.
void Button::stopLoading() {
    ++statusChange_;
    statusView_->render(StatusView::State::none());
    setUserInteractionEnabled(true);
}

} // namespace tessaline
