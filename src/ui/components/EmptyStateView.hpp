#pragma once

#include "ui/components/Button.hpp"
#include "ui/style/Label.hpp"

#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/ImageView.hpp>
#include <tessaline/platform/ui/StackView.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <memory>
#include <optional>
#include <string>

namespace tessaline {

/// What an empty area shows: an image (the kit's "not loaded" image when none), the text under
/// the title, and whether the button is hidden.
struct EmptyStateMode {
    platform::ui::ImagePtr image;
    std::string text;
    bool hidesButton = false;

    /// Images compare by identity; `hidesButton` takes no part.
    friend bool operator==(const EmptyStateMode& a, const EmptyStateMode& b) {
        return a.image == b.image && a.text == b.text;
    }
};

/// Told that the user pressed the empty state's button, with the mode that was on screen.
class EmptyStateViewDelegate {
public:
    virtual ~EmptyStateViewDelegate() = default;
    virtual void emptyStateViewButtonTouched(const EmptyStateMode& mode) = 0;
};

/// Fills an area that has nothing to show: image, fixed title, explanation and one button. It
/// performs no action itself; the owner learns of the button through the delegate, held
/// weakly. Made by `create`, which hands the button a weak link to the view. Main thread only.
class EmptyStateView : public platform::ui::View {
    struct Token {};

public:
    static std::shared_ptr<EmptyStateView> create();
    explicit EmptyStateView(Token);

    /// The mode last rendered; none before the first render.
    const std::optional<EmptyStateMode>& mode() const { return mode_; }
    std::shared_ptr<EmptyStateViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<EmptyStateViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    /// Shows the mode's text and image, and the button unless the mode hides it. The title
    /// stays as it is.
    void render(const EmptyStateMode& mode);
    /// The button's action: passes the rendered mode to a living delegate; before any render,
    /// or with the delegate gone, nothing happens.
    void buttonTouched();

    const platform::ui::StackViewPtr& stackView() const { return stackView_; }
    const platform::ui::ImageViewPtr& imageView() const { return imageView_; }
    const std::shared_ptr<Label>& title() const { return title_; }
    const std::shared_ptr<Label>& message() const { return message_; }
    const std::shared_ptr<Button>& button() const { return button_; }

private:
    void setupStack();
    void setupButton();

    std::optional<EmptyStateMode> mode_;
    std::weak_ptr<EmptyStateViewDelegate> delegate_;
    platform::ui::StackViewPtr stackView_;
    platform::ui::ImageViewPtr imageView_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Label> message_;
    std::shared_ptr<Button> button_;
};

using EmptyStateViewPtr = std::shared_ptr<EmptyStateView>;

} // namespace tessaline
