#pragma once

#include "ui/components/Button.hpp"

#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// Told which legal link of a terms footer was tapped. Held weakly.
class TermsFooterViewDelegate {
public:
    virtual ~TermsFooterViewDelegate() = default;

    virtual void userDidTouchTermsButton() = 0;
    virtual void userDidTouchPolicyButton() = 0;
};

/// A thin bar, 38 high, with the terms link and the privacy-policy link side by side, a dot
/// between them and a separator line on top. Made by `create`, which hands the links a weak link
/// to the footer. Main thread only.
class TermsFooterView : public platform::ui::View {
    struct Token {};

public:
    static std::shared_ptr<TermsFooterView> create(platform::ui::Rect frame = {});
    TermsFooterView(Token, platform::ui::Rect frame);

    std::shared_ptr<TermsFooterViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TermsFooterViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// The links' actions: each tells a living delegate; with the delegate gone, nothing.
    void termsButtonTouched();
    void policyButtonTouched();

    const platform::ui::ViewPtr& separator() const { return separator_; }
    const platform::ui::ViewPtr& circle() const { return circle_; }
    const platform::ui::StackViewPtr& stackView() const { return stackView_; }
    const std::shared_ptr<Button>& termsButton() const { return termsButton_; }
    const std::shared_ptr<Button>& privacyButton() const { return privacyButton_; }

private:
    void setupSeparator();
    void setupStack();

    std::weak_ptr<TermsFooterViewDelegate> delegate_;
    platform::ui::ViewPtr separator_;
    platform::ui::ViewPtr circle_;
    platform::ui::StackViewPtr stackView_;
    std::shared_ptr<Button> termsButton_;
    std::shared_ptr<Button> privacyButton_;
};

/// Pins the footer to the view's safe-area bottom, across the view's whole width.
void setTermsFooter(platform::ui::View& view, const std::shared_ptr<TermsFooterView>& footer);

} // namespace tessaline
