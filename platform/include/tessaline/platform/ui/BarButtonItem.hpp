#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/Color.hpp>
#include <tessaline/platform/ui/Image.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tessaline::platform::ui {

/// A button in a navigation bar: a title or an image, and one action.
class TESSALINE_PLATFORM_EXPORT BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    enum class Style { plain, done };
    /// Items the bar draws itself.
    enum class SystemItem { flexibleSpace };

    BarButtonItem() = default;
    /// A flexible space takes the room the other items leave; it has no title and no action.
    explicit BarButtonItem(SystemItem item) : systemItem_(item) {}
    BarButtonItem(std::string title, Style style, std::function<void()> action = nullptr)
        : title_(std::move(title)), style_(style), action_(std::move(action)) {}
    BarButtonItem(ImagePtr image, Style style, std::function<void()> action = nullptr)
        : image_(std::move(image)), style_(style), action_(std::move(action)) {}
    virtual ~BarButtonItem() = default;

    static std::shared_ptr<BarButtonItem> create(std::string title, Style style = Style::plain,
                                                 std::function<void()> action = nullptr) {
        return std::make_shared<BarButtonItem>(std::move(title), style, std::move(action));
    }
    static std::shared_ptr<BarButtonItem> create(ImagePtr image, Style style = Style::plain,
                                                 std::function<void()> action = nullptr) {
        return std::make_shared<BarButtonItem>(std::move(image), style, std::move(action));
    }

    static std::shared_ptr<BarButtonItem> create(SystemItem item) {
        return std::make_shared<BarButtonItem>(item);
    }

    const std::optional<SystemItem>& systemItem() const { return systemItem_; }
    bool isFlexibleSpace() const { return systemItem_ == SystemItem::flexibleSpace; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image) { image_ = std::move(image); }
    Style style() const { return style_; }
    void setStyle(Style style) { style_ = style; }
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    /// Replaces the action.
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    /// Makes `target->action()` the action; the target is held weakly.
    template <class T> void setTarget(const std::shared_ptr<T>& target, void (T::*action)()) {
        std::weak_ptr<T> weak = target;
        action_ = [weak, action] {
            if (auto strong = weak.lock())
                ((*strong).*action)();
        };
    }
    bool hasAction() const { return static_cast<bool>(action_); }
    /// What a tap does: runs the action when the item is enabled.
    void perform();

    /// "BarButtonItem(image=icoClose)"-like text, for dumps.
    std::string description() const;

private:
    std::string title_;
    ImagePtr image_;
    Style style_ = Style::plain;
    std::optional<Color> tintColor_;
    bool enabled_ = true;
    std::function<void()> action_;
    std::optional<SystemItem> systemItem_;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

/// What a controller shows in a navigation bar while it is on top.
class TESSALINE_PLATFORM_EXPORT NavigationItem {
public:
    enum class LargeTitleDisplayMode { automatic, always, never };

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const ViewPtr& titleView() const { return titleView_; }
    void setTitleView(ViewPtr view) { titleView_ = std::move(view); }
    const BarButtonItemPtr& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(BarButtonItemPtr item) { left_ = std::move(item); }
    const BarButtonItemPtr& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(BarButtonItemPtr item) { right_ = std::move(item); }
    /// The item a bar shows as the back button of the controller pushed above this one.
    const BarButtonItemPtr& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(BarButtonItemPtr item) { back_ = std::move(item); }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides) { hidesBackButton_ = hides; }
    LargeTitleDisplayMode largeTitleDisplayMode() const { return largeTitle_; }
    void setLargeTitleDisplayMode(LargeTitleDisplayMode mode) { largeTitle_ = mode; }

private:
    std::optional<std::string> title_;
    ViewPtr titleView_;
    BarButtonItemPtr left_;
    BarButtonItemPtr right_;
    BarButtonItemPtr back_;
    bool hidesBackButton_ = false;
    LargeTitleDisplayMode largeTitle_ = LargeTitleDisplayMode::automatic;
};

} // namespace tessaline::platform::ui
