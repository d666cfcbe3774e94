#pragma once

#include "ui/components/Button.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/View.hpp>

#include <memory>

namespace tessaline {

/// Told that the buyer says the greeted person is not them. Held weakly.
class FinalizeUserHeaderDelegate {
public:
    virtual ~FinalizeUserHeaderDelegate() = default;
    virtual void userDidSelectNotMeButton() = 0;
};

/// The checkout summary's first row: the buyer's greeting, written by the summary view, and a
/// not-you button beside it. Made by `create`, which hands the button a weak link to the header.
/// Main thread only.
class FinalizeUserHeader : public platform::ui::View {
    struct Token {};

public:
    static std::shared_ptr<FinalizeUserHeader> create(platform::ui::Rect frame = {});
    FinalizeUserHeader(Token, platform::ui::Rect frame);

    std::shared_ptr<FinalizeUserHeaderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FinalizeUserHeaderDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::shared_ptr<Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<Button>& notYouButton() const { return notYouButton_; }

    /// The button's action: tells a living delegate; with the delegate gone, nothing.
    void notMeButtonTouched();

private:
    void setupLabel();
    void setupButton();

    std::weak_ptr<FinalizeUserHeaderDelegate> delegate_;
    std::shared_ptr<Label> nameLabel_;
    std::shared_ptr<Button> notYouButton_;
};

using FinalizeUserHeaderPtr = std::shared_ptr<FinalizeUserHeader>;

} // namespace tessaline
