#pragma once

#include "screens/pay/OneClickViewState.hpp"
#include "ui/components/Button.hpp"
#include "ui/components/StatusView.hpp"

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// Told that the buyer wants to stop the one-click payment. Held weakly.
class OneClickViewDelegate {
public:
    virtual ~OneClickViewDelegate() = default;
    virtual void didRequestToCancel() = 0;
};

/// The one-click screen's view: a status line with the countdown's text above the cancel
/// button, centred. The delays after a cancel (1.5 s), a success and an error (0.5 s) run the
/// state's completion on the main queue, even when the view has gone. Made by `create`, with a
/// zero frame. Main thread only.
class OneClickView final : public platform::ui::View {
    struct Token {};

public:
    static std::shared_ptr<OneClickView> create(std::weak_ptr<OneClickViewDelegate> delegate);
    OneClickView(Token, std::weak_ptr<OneClickViewDelegate> delegate);

    std::shared_ptr<OneClickViewDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<StatusView>& loading() const { return loading_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
    const platform::ui::StackViewPtr& stackView() const { return stackView_; }

    void render(const OneClickViewState& state);
    /// The cancel button's action.
    void didRequestToCancel();

private:
    void setup();

    std::weak_ptr<OneClickViewDelegate> delegate_;
    std::shared_ptr<StatusView> loading_;
    std::shared_ptr<Button> cancelButton_;
    platform::ui::StackViewPtr stackView_;
};

} // namespace tessaline
