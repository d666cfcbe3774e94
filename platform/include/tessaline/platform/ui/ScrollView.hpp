#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/View.hpp>

namespace tessaline::platform::ui {

/// A view whose content scrolls: the content offset is the bounds' origin.
class TESSALINE_PLATFORM_EXPORT ScrollView : public View {
public:
    /// Whether the system adds the safe area to the content inset; recorded only.
    enum class ContentInsetAdjustmentBehavior { automatic, scrollableAxes, never, always };

    using View::View;
    static std::shared_ptr<ScrollView> create(Rect frame = {}) {
        return std::make_shared<ScrollView>(frame);
    }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size) { contentSize_ = size; }
    Point contentOffset() const { return bounds().origin; }
    /// Moves the content at once (nothing is drawn, so an animated move lands at once too) and
    /// records whether the move was asked to animate.
    void setContentOffset(Point offset, bool animated = false);
    /// Whether the last setContentOffset asked for an animation; false before any.
    bool lastOffsetChangeAnimated() const { return lastOffsetChangeAnimated_; }
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets insets) { contentInset_ = insets; }
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(EdgeInsets insets) { indicatorInsets_ = insets; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const {
        return insetAdjustment_;
    }
    void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior) {
        insetAdjustment_ = behavior;
    }

protected:
    /// After every setContentOffset, for views that show what the offset brings on screen.
    virtual void contentOffsetDidChange() {}

private:
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool lastOffsetChangeAnimated_ = false;
    ContentInsetAdjustmentBehavior insetAdjustment_ = ContentInsetAdjustmentBehavior::automatic;
};

} // namespace tessaline::platform::ui
