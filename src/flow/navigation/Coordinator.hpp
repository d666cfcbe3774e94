#pragma once

#include "flow/base/MessageDelegate.hpp"
#include "flow/navigation/Coordenable.hpp"
#include "flow/navigation/Navigatable.hpp"
#include "flow/navigation/NavigationDelegate.hpp"
#include "flow/navigation/SheetPresenter.hpp"
#include "flow/navigation/Slidable.hpp"
#include "ui/presentation/SlideUpScale.hpp"

#include <tessaline/platform/ui/ViewController.hpp>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tessaline {

class SlidableViewController;
class StepNavigator;

/// Owns one controller of the payment sheet and is a node of the flow's coordinator tree. The
/// root (a NavigationCoordinator) keeps every pushed screen's coordinator; a coordinator keeps
/// those it presents modally. Requests about the whole sheet climb the weak parent links to
/// the root; a coordinator without a parent ignores them. The root of a flow's tree keeps the
/// sheet's one presenter and knows the flow its coordinators' steps and ends go to, whatever
/// flow another sheet runs. Main thread only.
class Coordinator : public Navigatable,
                    public Slidable,
                    public Scaler,
                    public MessageDelegate,
                    public std::enable_shared_from_this<Coordinator> {
public:
    using ViewControllerPtr = std::shared_ptr<platform::ui::ViewController>;
    using Registry =
        std::unordered_map<const platform::ui::ViewController*, std::shared_ptr<Coordinator>>;

    /// A screen's coordinator; `scale` is the sheet height in force when it is built. Make it
    /// through create(), which links the controller back to it.
    Coordinator(std::optional<SlideUpScale> scale,
                std::shared_ptr<SlidableViewController> viewController);
    /// A coordinator of any view controller that knows its coordinator.
    template <class T>
    requires std::derived_from<T, platform::ui::ViewController> && std::derived_from<T, Coordenable>
    explicit Coordinator(std::shared_ptr<T> rootViewController)
        : Coordinator(std::nullopt, rootViewController, *rootViewController) {}
    ~Coordinator() override = default;

    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    /// Makes a coordinator (of class C) and makes it its root controller's coordinator.
    template <class C = Coordinator, class... Args>
    static std::shared_ptr<C> create(Args&&... args) {
        auto coordinator = std::make_shared<C>(std::forward<Args>(args)...);
        coordinator->rootCoordenable_->setCoordinator(coordinator);
        return coordinator;
    }

    // State.
    /// The height this coordinator's screen wants: full screen unless a screen says otherwise.
    virtual PreferredScale preferredScale() const { return preferredScale_; }
    /// A fixed preference's height; for a flexible one the height in force at creation, or
    /// reduced when none was given. Never none here.
    std::optional<SlideUpScale> scale() const override;
    const std::optional<SlideUpScale>& parentScale() const { return parentScale_; }
    std::shared_ptr<Coordinator> parentCoordinator() const { return parentCoordinator_.lock(); }
    const ViewControllerPtr& rootViewController() const { return rootViewController_; }
    bool presentedModally() const { return presentedModally_; }
    /// The child coordinators this one keeps, by their root controllers.
    const Registry& coordinatorForViewController() const { return coordinatorForViewController_; }
    /// The child kept for the controller, or none.
    std::shared_ptr<Coordinator> coordinator(const platform::ui::ViewController& controller) const;

    // Requests that climb to the root.
    void changeScaleIfNeeded(SlideUpScale scale, std::function<void()> completion) override;
    /// Pushes `coordinator`'s screen; here the request goes to the parent, with this
    /// coordinator as the pushed one's parent unless a parent is given.
    virtual void push(std::shared_ptr<Coordinator> coordinator, std::shared_ptr<Coordinator> parent,
                      bool animated, std::vector<std::shared_ptr<Coordinator>> removing);
    /// Only the root pops; here nothing happens.
    virtual void popToRoot(bool animated);
    virtual void configureSwipeBackGesture(bool enabled);

    // Registration.
    /// Keeps `coordinator` under its root controller (replacing an earlier entry) and makes
    /// `parent` its parent.
    void retain(std::shared_ptr<Coordinator> coordinator, std::shared_ptr<Coordinator> parent);
    /// Gives up the coordinators of the controller's children, then that of the controller:
    /// here when this coordinator keeps it, otherwise through the parent. What a screen given up
    /// here presented is taken down with it, at once.
    void release(platform::ui::ViewController& viewController);

    // Modal presentation, through the sheet's one presenter (SheetPresenter): one presentation
    // at a time over the sheet, whoever puts it up; what is asked meanwhile waits for it.
    /// Presents a coordinator (kept by this one until its dismissal ends) or a view controller
    /// from this coordinator's controller, always animated, once nothing covers the sheet and
    /// this coordinator's screen is in front; anything else is ignored, as is everything once
    /// the buyer has left or outside a flow's tree.
    void present(const Presentable& presentable, bool animated,
                 std::function<void()> completion) final;
    /// Dismisses `coordinator` where it is kept, or with none, what this coordinator presented
    /// (withdrawing its dialogs that still wait); only that, never what covers the sheet by
    /// then. A dismissed dialog is given up once it has gone. A second ask for the same
    /// dismissal does nothing more.
    void dismiss(std::shared_ptr<Coordinator> coordinator, bool animated,
                 std::function<void()> completion);
    /// Whether anything is presented over the sheet, by the kit or by the host.
    bool isCovered() const;
    /// The presenter of the sheet this coordinator belongs to: its tree root's; none outside a
    /// flow's tree (a coordinator not yet pushed or presented, or one that has left).
    std::shared_ptr<SheetPresenter> sheetPresenter() const;
    /// Makes this coordinator the root of `navigator`'s tree, until that navigator goes: it keeps
    /// the sheet's presenter, and its tree's steps and ends go to that flow.
    void makeSheetRoot(StepNavigator& navigator);
    /// The step navigator of the flow this coordinator's tree belongs to, while it lives; none
    /// outside a flow's tree.
    std::shared_ptr<StepNavigator> navigator() const;
    /// The receiver of that flow's ends, while it lives.
    std::shared_ptr<NavigationDelegate> flow() const;
    /// Whether the buyer may act on the sheet: nothing covers it, the buyer has not left and
    /// the host is not taking it down. Outside a flow's tree, always.
    bool buyerCanAct() const;
    /// This coordinator and every coordinator it keeps, and those they keep.
    std::vector<std::shared_ptr<Coordinator>> tree();

    // Navigatable: steps, pops and ends go to this coordinator's own flow; nothing outside one.
    void next(const Step& step, bool animated) override;
    void back() override;
    void finish() override;
    void abort(ErrorPtr error) override;
    /// Reports the cancellation to this coordinator's own flow.
    void cancel();
    /// Pushes a coordinator with this one as its parent; anything else is ignored.
    void push(const Presentable& presentable, bool animated) override;

    // MessageDelegate.
    /// Presents a new message dialog from this coordinator's controller, kept by this
    /// coordinator.
    void presentMessage(std::shared_ptr<const MessageViewConfiguration> viewConfiguration,
                        std::function<void()> positiveAction,
                        std::function<void()> neutralAction) override;
    /// Closes the dialog this coordinator presented, and that one only.
    void dismissMessage() override;
    /// Presents the error's alert (errorAlert()) like any other presentation: at once, or once
    /// what covers the sheet has gone and this screen is in front.
    void presentError(ErrorPtr error, std::function<void()> completion) override;

protected:
    Coordenable& rootCoordenable() const { return *rootCoordenable_; }

    /// The sheet was covered, or uncovered (isCovered() tells which).
    virtual void coverDidChange() {}
    /// The buyer left the flow this coordinator belongs to.
    virtual void buyerDidLeave() {}
    /// The stack the coordinators of this tree show their screens on, when this is its root.
    virtual std::shared_ptr<platform::ui::NavigationController> stack() const { return nullptr; }

private:
    friend class SheetPresenter;
    friend class StepNavigator;

    Coordinator(std::optional<SlideUpScale> scale, ViewControllerPtr root,
                Coordenable& coordenable);

    PreferredScale preferredScale_ = PreferredScale::fixed(SlideUpScale::fullScreen);
    std::optional<SlideUpScale> parentScale_;
    std::weak_ptr<Coordinator> parentCoordinator_;
    ViewControllerPtr rootViewController_;
    Coordenable* rootCoordenable_; // the same object as rootViewController_
    bool presentedModally_ = false;
    Registry coordinatorForViewController_;
    // What this coordinator presented last.
    std::weak_ptr<platform::ui::ViewController> presented_;
    // Kept by the root of a flow's tree alone. The navigator unlinks itself as it goes.
    std::shared_ptr<SheetPresenter> presenter_;
    StepNavigator* navigator_ = nullptr;
};

/// The coordinator a view controller of a flow answers to: its own when it has one, else that
/// of the stack it is on; none outside a flow.
std::shared_ptr<Coordinator> coordinatorOf(const platform::ui::ViewController& controller);

} // namespace tessaline
