#pragma once

#include "flow/navigation/Presentable.hpp"

#include <tessaline/platform/NotificationCenter.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/ViewController.hpp>

#include <deque>
#include <functional>
#include <memory>

namespace tessaline {

class Coordinator;

/// What is presented over one payment sheet, whoever presented it (a screen of the flow, the
/// sheet's opening or the host), and what waits to be. The sheet shows one presentation at a
/// time: what the flow asks while something covers the sheet waits here, in order, and goes up
/// once that has gone (its dismissal has ended). A screen's presentation goes up only while
/// that screen is in front, and is dropped once the screen has left the flow. Every coordinator
/// of the flow hears when the sheet becomes covered or uncovered and when the buyer leaves;
/// after that nothing waits and nothing more is presented. The root of a flow's coordinator
/// tree keeps it. Main thread only.
class SheetPresenter {
public:
    /// `root`: the coordinator whose tree is told of cover changes, held weakly. `navigation`:
    /// the sheet's stack, whose top screen is the one in front (none: every screen is).
    SheetPresenter(std::weak_ptr<Coordinator> root,
                   std::weak_ptr<platform::ui::NavigationController> navigation);
    SheetPresenter(const SheetPresenter&) = delete;
    SheetPresenter& operator=(const SheetPresenter&) = delete;

    /// Whether anything is presented over the sheet, by the kit or by the host: from the
    /// presentation's start until its dismissal has ended.
    bool isCovered() const;
    bool buyerLeft() const { return left_; }

    /// Presents `presentable` from `from`'s controller (a coordinator is kept by `from` until
    /// it is dismissed), always animated, as soon as nothing covers the sheet and `from`'s
    /// screen is in front. Without `from`, from the sheet itself as soon as nothing covers it.
    void present(const std::shared_ptr<Coordinator>& from, Presentable presentable,
                 std::function<void()> completion);
    /// Runs `action` at once, or once nothing covers the sheet, in turn with what waits; it is
    /// dropped when the buyer leaves or `from` has gone.
    void whenUncovered(const std::shared_ptr<Coordinator>& from, std::function<void()> action);
    /// Gives up the dialogs `from` asked for that wait to be presented.
    void withdrawDialogs(const Coordinator& from);
    /// Takes `presented` down, and nothing else: one still coming up goes once it has come; one
    /// gone, or on its way out, is left as it is, and the completion runs when it has gone.
    void dismiss(const std::shared_ptr<platform::ui::ViewController>& presented, bool animated,
                 std::function<void()> completion);
    /// The buyer left the flow: what waits is dropped, nothing more is presented, and every
    /// coordinator hears of it.
    void buyerDidLeave();
    /// Reads the sheet again: tells the coordinators of a cover change and puts up what can go
    /// up now (after a dismissal, or when another screen came in front).
    void update();

private:
    struct Waiting {
        std::weak_ptr<Coordinator> from;
        bool fromScreen; // false: from the sheet itself
        Presentable presentable;
        std::function<void()> action; // a presentation's completion, or the action to run
        bool presents;
    };
    enum class Place { front, behind, gone };

    /// The controller everything of the flow is presented over: the sheet, or the stack itself
    /// when nothing embeds it.
    platform::ui::ViewController* sheet() const;
    bool canPresent() const;
    Place placeOf(const Waiting& waiting) const;
    void show(Waiting waiting);
    void showWhatCan();
    void tellCover();
    /// Calls `hook` on every coordinator of the flow's tree.
    void tellTree(void (Coordinator::*hook)());

    std::weak_ptr<Coordinator> root_;
    std::weak_ptr<platform::ui::NavigationController> navigation_;
    std::deque<Waiting> waiting_;
    bool covered_ = false;
    bool left_ = false;
    bool updating_ = false;
    bool updateAgain_ = false;
    platform::NotificationCenter::Observation presentations_;
};

} // namespace tessaline
