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

/// The one authority over what covers a payment sheet, whoever presented it (a screen of the
/// flow, the sheet itself or the host), and over what waits for the sheet to be uncovered. The
/// sheet shows one presentation at a time, and nothing moves under it: what the flow asks
/// meanwhile (a presentation, a step, a result for the host) waits here, in order, and goes on
/// once the cover has gone (its dismissal has ended); a presentation the host asked for first
/// goes up first. A screen's presentation goes up only while that screen is in front (the top
/// of the stack, appeared) and is dropped once the screen has left the flow. Every coordinator
/// of the flow hears when the sheet becomes covered or uncovered and when the buyer leaves; after
/// that only results for the host wait, and those only for what the kit presented. Once the host
/// takes the sheet down nothing more goes up: what waits to be presented is dropped, and steps
/// and results go on after the dismissal has ended. A dialog of the kit taken down by anyone is
/// given up as a dismissed one is.
///
/// The buyer acts on the sheet only while nothing covers it, the buyer has not left and the host
/// is not taking it down: otherwise its screens take no touches, and a field of theirs gives up
/// the keyboard, to get it back once the buyer can act again and its screen is still in front.
/// The root of a flow's coordinator tree keeps it. Main thread only.
class SheetPresenter : public std::enable_shared_from_this<SheetPresenter> {
public:
    /// `root`: the coordinator whose tree is told of cover changes, held weakly. `navigation`:
    /// the sheet's stack, whose top screen is the one in front (none: every screen is).
    SheetPresenter(std::weak_ptr<Coordinator> root,
                   std::weak_ptr<platform::ui::NavigationController> navigation);
    SheetPresenter(const SheetPresenter&) = delete;
    SheetPresenter& operator=(const SheetPresenter&) = delete;

    /// Whether anything is presented over the sheet, by the kit or by the host: from the
    /// presentation's start until its dismissal has ended, or while one waits to begin.
    bool isCovered() const;
    bool buyerLeft() const { return left_; }
    /// Whether the host is taking the sheet down, or has.
    bool isTakenDown() const;
    /// Whether a step that moves the flow must wait: something covers the sheet, or the host is
    /// taking it down.
    bool holdsSteps() const;
    /// Whether the buyer may act on the sheet: nothing covers it, the buyer has not left and
    /// the host is not taking it down (a sheet not yet shown counts as up).
    bool buyerCanAct() const;

    /// Presents `presentable` from `from`'s controller (a coordinator is kept by `from` until
    /// it is dismissed), always animated, as soon as nothing covers the sheet and `from`'s
    /// screen is in front. Without `from`, from the sheet itself as soon as nothing covers it.
    /// `unshown` runs instead when the host takes the sheet down before it could go up.
    void present(const std::shared_ptr<Coordinator>& from, Presentable presentable,
                 std::function<void()> completion, std::function<void()> unshown = nullptr);
    /// Runs `step` at once when it need not wait (holdsSteps()), else once the cover has gone or
    /// the host's dismissal has ended, in turn with what waits; it is dropped when the buyer
    /// leaves or `from` (when given) has gone.
    void whenUncovered(const std::shared_ptr<Coordinator>& from, std::function<void()> step);
    /// Runs `result`, which tells the host how the flow ended, at once when nothing of the kit
    /// covers the sheet, else once that has gone (so that the host may take the sheet down from
    /// it); the buyer leaving does not drop it. The host's own presentation does not hold it: the
    /// host may be waiting for it to take that down.
    void report(std::function<void()> result);
    /// Gives up the dialogs `from` asked for that wait to be presented.
    void withdrawDialogs(const Coordinator& from);
    /// Takes `presented` down, and nothing else: one still coming up goes once it has come. The
    /// completion runs when it has gone; a second ask while it goes (a double tap) does nothing,
    /// and its completion never runs.
    void dismiss(const std::shared_ptr<platform::ui::ViewController>& presented, bool animated,
                 std::function<void()> completion);
    /// The buyer left the flow: what waits is dropped but results, nothing more is presented
    /// and no step goes on, and every coordinator hears of it.
    void buyerDidLeave();
    /// Reads the sheet again: gives up the dialogs that are no longer up, tells the coordinators
    /// of a cover change, lets go on what can go on now (after a dismissal, or when another
    /// screen came in front) and lets the buyer act, or not.
    void update();

private:
    enum class Kind { presentation, step, result };
    struct Waiting {
        Kind kind;
        std::weak_ptr<Coordinator> from;
        bool hasFrom; // false: the sheet's own
        Presentable presentable;
        std::function<void()> action; // a presentation's completion, or the step or result
        std::function<void()> unshown; // a presentation's, when the sheet went first
    };
    enum class Place { front, behind, gone };
    /// Where the sheet is: not yet shown, up, being taken down by whoever presented it, or
    /// gone after having been up.
    enum class SheetState { notShown, up, leaving, gone };

    /// The controller everything of the flow is presented over: the sheet, or the stack itself
    /// when nothing embeds it.
    platform::ui::ViewController* sheet() const;
    /// Whether what covers the sheet is what this presenter put up last.
    bool isCoveredByTheKit() const;
    SheetState sheetState() const;
    Place placeOf(const Waiting& waiting) const;
    /// Whether `waiting` may go on now, the sheet being in `state`.
    bool canGo(const Waiting& waiting, SheetState state) const;
    /// Whether `waiting` will never go on: its screen has left, or the sheet has gone and it is
    /// a presentation.
    bool isDropped(const Waiting& waiting, SheetState state) const;
    void enqueue(Waiting waiting);
    void show(Waiting waiting);
    void goOnWithWhatCan();
    void tellCover();
    /// Gives up the kit's dialogs that whoever took them down left registered.
    void releaseDialogsTakenDown();
    /// Lets the sheet's screens take touches and typing only while the buyer can act.
    void followBuyer();
    /// Calls `hook` on every coordinator of the flow's tree.
    void tellTree(void (Coordinator::*hook)());

    std::weak_ptr<Coordinator> root_;
    std::weak_ptr<platform::ui::NavigationController> navigation_;
    std::deque<Waiting> waiting_;
    bool covered_ = false;
    bool left_ = false;
    bool updating_ = false;
    bool updateAgain_ = false;
    // Whether the sheet was seen up: a sheet out of the window after that has been taken down.
    mutable bool seenUp_ = false;
    // What this presenter put up last: one presentation covers the sheet at a time.
    std::weak_ptr<platform::ui::ViewController> shown_;
    bool buyerCouldAct_ = true;
    // The field that gave up the keyboard when the buyer could no longer act.
    std::weak_ptr<platform::ui::View> focus_;
    platform::NotificationCenter::Observation presentations_;
    platform::NotificationCenter::Observation keyboard_;
};

} // namespace tessaline
