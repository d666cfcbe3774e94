#pragma once

#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/platform/ui/PresentationController.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace tessaline {

/// Presents the payment sheet from the bottom of the screen, reduced or full screen, over a dark
/// dimming view, and changes its height when a screen asks. Main thread only.
class SlideUpPresentationController : public platform::ui::PresentationController,
                                      public ScaleProvider,
                                      public Scaler {
public:
    /// Starts reduced for a returning user (a usage record in either store), else full screen.
    SlideUpPresentationController(const std::shared_ptr<platform::ui::ViewController>& presented,
                                  const std::shared_ptr<platform::ui::ViewController>& presenting);

    platform::ui::Rect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;

    /// The height in force; it changes only when a height animation ends.
    std::optional<SlideUpScale> scale() const override { return privateScale_; }
    /// Runs the completion at once when the height is already in force; otherwise animates the
    /// sheet to it in 0.3 s and then runs the completion.
    void changeScaleIfNeeded(SlideUpScale scale, std::function<void()> completion) override;

    double reducedHeight() const { return reducedHeight_; }
    bool shouldShowDimmingView() const { return shouldShowDimmingView_; }
    void setShouldShowDimmingView(bool shows) { shouldShowDimmingView_ = shows; }
    /// The layer behind the sheet (for inspection).
    const platform::ui::ViewPtr& dimmingView() const { return dimmingView_; }

private:
    platform::ui::Rect sheetFrame(SlideUpScale scale) const;

    SlideUpScale privateScale_;
    double reducedHeight_ = 460;
    bool shouldShowDimmingView_ = true;
    platform::ui::ViewPtr dimmingView_;
};

} // namespace tessaline
