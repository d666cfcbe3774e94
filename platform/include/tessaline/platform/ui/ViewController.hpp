#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/ui/BarButtonItem.hpp>
#include <tessaline/platform/ui/View.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::platform::ui {

class NavigationController;
class PresentationController;
class TransitionCoordinator;
class TransitioningDelegate;

enum class ModalPresentationStyle {
    fullScreen,
    overFullScreen,
    currentContext,
    overCurrentContext,
    custom
};
enum class ModalTransitionStyle { coverVertical, crossDissolve };

/// Manages one screen's root view. The view is made on first use (loadView, then viewDidLoad,
/// once); appearance, layout and containment calls arrive in the platform's order. Back links
/// (parent, presenting controller) are plain pointers that their owner keeps valid, so a
/// controller may be set up in its constructor; a controller that presents or is presented must
/// be owned by a shared_ptr. Main thread only.
class TESSALINE_PLATFORM_EXPORT ViewController
    : public std::enable_shared_from_this<ViewController> {
public:
    enum class Appearance { disappeared, appearing, appeared, disappearing };

    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    static std::shared_ptr<ViewController> create() { return std::make_shared<ViewController>(); }

    // The root view.
    /// The root view, loading it first when needed.
    const ViewPtr& view();
    const ViewPtr& viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    /// Installs the root view; loadView overrides call it.
    void setView(ViewPtr view);
    /// Makes the root view; the default is a plain view as large as the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}

    // Appearance and layout.
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    Appearance appearance() const { return appearance_; }
    /// Starts or ends an appearance change; the calls reach the children whose views are in
    /// this one's view. A begin that changes nothing is ignored.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

    // Containment.
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    ViewController* parent() const { return parent_; }
    /// Adds a child: calls child->willMove(this); the caller adds its view and then calls
    /// child->didMove(this).
    void addChild(std::shared_ptr<ViewController> child);
    /// Leaves the parent and calls didMove(nullptr); the caller calls willMove(nullptr) first.
    void removeFromParent();
    virtual void willMove(ViewController* /*parent*/) {}
    virtual void didMove(ViewController* /*parent*/) {}
    /// The nearest navigation controller up the parent chain.
    NavigationController* navigationController() const;

    // Navigation bar content.
    NavigationItem& navigationItem() { return navigationItem_; }
    const std::optional<std::string>& title() const { return title_; }
    /// Also the navigation item's title.
    void setTitle(std::optional<std::string> title);

    // Presentation.
    /// Posted (main thread, no user info) whenever what a controller presents changes: a
    /// presentation began or ended, or what was presented has gone (its dismissal ended, after
    /// its completion, or it was taken down with what presented it), or a presentation started
    /// or stopped waiting for a dismissal to end. Whoever covers a screen, the kit or its host,
    /// observers learn it here and read the controllers again.
    static constexpr const char* presentationsDidChangeNotification =
        "TessalinePresentationsDidChangeNotification";
    /// Presents the controller modally. Refused (with a console line, no completion) when the
    /// controller is already presented or contained, or the presenting context already presents
    /// or is in a transition. Asked while what the context presents is being dismissed, it
    /// waits for that dismissal to end and is then asked again on the next main-loop turn
    /// (meanwhile the context has a presentation pending). The
    /// completion runs when the transition has ended: on the clock after the transition's
    /// duration when animated, on the next main-loop turn otherwise.
    void present(std::shared_ptr<ViewController> controller, bool animated,
                 std::function<void()> completion = nullptr);
    /// Dismisses what this controller (or an ancestor) presents, else this controller (or its
    /// presented ancestor) itself; the dismissed controller is being dismissed before what it
    /// presents in turn is taken down. With nothing to dismiss the completion runs at once. Asked
    /// while a presentation or dismissal there is under way, it waits for that transition to
    /// end and is then asked again on the next main-loop turn (so after that transition's own
    /// completion); its completion runs when it is done.
    void dismiss(bool animated, std::function<void()> completion = nullptr);
    /// What this controller or the nearest ancestor presents.
    std::shared_ptr<ViewController> presentedViewController() const;
    /// Whether a presentation asked of this controller or an ancestor waits for a dismissal
    /// there to end: it is asked again once that has ended.
    bool hasPendingPresentation() const;
    /// Who presented this controller or its nearest presented ancestor.
    ViewController* presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    /// Held weakly, as the platform does; asked for the custom style's objects.
    std::shared_ptr<TransitioningDelegate> transitioningDelegate() const {
        return transitioningDelegate_.lock();
    }
    void setTransitioningDelegate(std::weak_ptr<TransitioningDelegate> delegate) {
        transitioningDelegate_ = std::move(delegate);
    }
    /// The presentation controller of this controller's presentation (once presented).
    const std::shared_ptr<PresentationController>& presentationController() const {
        return presentationController_;
    }
    /// The coordinator of the transition under way for this controller or an ancestor.
    std::shared_ptr<TransitionCoordinator> transitionCoordinator() const;
    bool definesPresentationContext() const { return definesPresentationContext_; }
    void setDefinesPresentationContext(bool defines) { definesPresentationContext_ = defines; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }

private:
    friend class NavigationController;
    friend struct ModalTransition;

    /// Lets a container put its children's views in place before its appearance reaches them.
    virtual void prepareChildrenForAppearance() {}
    /// Lets a container bring in line a child that joined while this one's appearance changed.
    virtual void appearanceTransitionDidEnd() {}

    ViewController* presentationContext(ModalPresentationStyle style);
    void forwardAppearance(bool begin, bool isAppearing, bool animated);
    static void viewMovedBetweenWindows(View& root);
    friend class View;

    ViewPtr view_;
    bool loadingView_ = false;
    Appearance appearance_ = Appearance::disappeared;
    bool animatedAppearance_ = false;
    std::vector<std::shared_ptr<ViewController>> children_;
    ViewController* parent_ = nullptr;
    NavigationItem navigationItem_;
    std::optional<std::string> title_;

    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::fullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::coverVertical;
    std::weak_ptr<TransitioningDelegate> transitioningDelegate_;
    std::shared_ptr<PresentationController> presentationController_;
    std::shared_ptr<TransitionCoordinator> transitionCoordinator_;
    bool definesPresentationContext_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    // Presentations asked of this context that wait for its dismissal to end.
    int pendingPresentations_ = 0;
    // Where this controller's view was before a presentation over it took it off screen.
    ViewPtr hiddenFromSuperview_;
    std::size_t hiddenAtIndex_ = 0;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

TESSALINE_PLATFORM_EXPORT std::string toString(ViewController::Appearance appearance);

} // namespace tessaline::platform::ui
