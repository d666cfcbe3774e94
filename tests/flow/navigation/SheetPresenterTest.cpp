/*
 * Checks what SheetPresenter does with dialogs, steps and results asked for while something covers
 * the sheet: what waits, in which order it goes on, and what is dropped. present() asks for a
 * dialog, whenUncovered() for a step and report() for a result; pages and callbacks write to
 * events_, which is compared with a row's expected list. Each row starts a flow of its own,
 * arranges a cover, asks, lets the cover go and has takeDownWhatComesUp() clear the rest. Time
 * moves by hand, so a page is up or gone only after kModalTransitionDuration has been advanced.
 */
#include "support/SheetTestSupport.hpp"

#include "flow/navigation/SheetPresenter.hpp"
#include "ui/message/MessageViewConfiguration.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/AlertController.hpp>
#include <tessaline/platform/ui/Label.hpp>
#include <tessaline/platform/ui/NavigationController.hpp>
#include <tessaline/platform/ui/PresentationController.hpp>
#include <tessaline/platform/ui/TextField.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tessaline::sheettest {
namespace {

using platform::ui::kModalTransitionDuration;
using platform::ui::NavigationController;
using platform::ui::ViewController;
using Events = std::vector<std::string>;

/// A page shown over the sheet, named on screen; it notes when it has come up and when it has
/// gone.
class Dialog : public ViewController {
public:
    // The log is kept by address and not copied, so the notes of several dialogs land in one list,
    // in the order they happened.
    Dialog(std::string name, Events& events) : name_(std::move(name)), events_(&events) {}

    void viewDidLoad() override {
        // The name becomes a label, which lets UIDriver find the page by its text.
        auto title = platform::ui::Label::create();
        title->setText(name_);
        view()->addSubview(title);
    }
    // Noted when the page has appeared, not when it was asked for, so a page still waiting or
    // coming up leaves no entry.
    void viewDidAppear(bool) override { events_->push_back(name_ + " up"); }
    void viewDidDisappear(bool) override { events_->push_back(name_ + " gone"); }

private:
    std::string name_;
    Events* events_;
};

/// A screen that notes what it hears of the sheet, and may act on hearing of the cover.
class HearingScreen : public ScreenCoordinator {
public:
    explicit HearingScreen(std::shared_ptr<ScreenController> controller)
        : ScreenCoordinator(std::nullopt, std::move(controller),
                            PreferredScale::fixed(SlideUpScale::fullScreen)) {}

    // The controller has to exist first, because the coordinator is created around it. It can be
    // pointed back at the screen, as its scale provider and scaler, only once create() has
    // returned.
    static std::shared_ptr<HearingScreen> make() {
        auto controller = std::make_shared<ScreenController>();
        auto screen = Coordinator::create<HearingScreen>(controller);
        controller->setScaleProvider(screen);
        controller->setScaler(screen);
        return screen;
    }

    /// Also notes what it hears among `log`'s events, under its name.
    void noteIn(Events& log, std::string name) {
        // Until this is called log_ is null and the screen writes to its own list alone.
        log_ = &log;
        name_ = std::move(name);
    }

    Events heard;
    std::function<void()> onCoverChange;

protected:
    void coverDidChange() override {
        // The change is recorded before onCoverChange runs. A callback that changes the cover
        // again may lead back in here, and its change then stands after this one in both lists.
        heard.push_back(isCovered() ? "covered" : "uncovered");
        if (log_)
            log_->push_back(name_ + " hears " + heard.back());
        if (onCoverChange)
            onCoverChange();
    }
    void buyerDidLeave() override { heard.push_back("buyer left"); }

private:
    Events* log_ = nullptr;
    std::string name_;
};

// The title doubles as the text by which tests find the message on screen.
struct LeaveMessage final : MessageViewConfiguration {
    std::string title() const override { return "Quer mesmo sair?"; }
    std::shared_ptr<platform::ui::Image> image() const override { return nullptr; }
};

class SheetPresenterTest : public FlowTest {
protected:
    // Read from root_ at each call, so a row that has started a new flow gets the presenter of
    // that flow.
    SheetPresenter& presenter() const { return *root_->sheetPresenter(); }

    /// A flow of its own for each row of a table.
    void startAgain() {
        // The log is cleared after the set-up, so notes made while the former row's flow is
        // replaced do not count for the new row.
        FlowTest::SetUp();
        events_.clear();
    }
    /// A flow whose stack a page of the host embeds; the host's root presents that page.
    void startInAHostsSheet(bool animated = false) {
        // Afterwards hostRoot_ presents sheet_, and sheet_ embeds the flow's stack. Dismissing
        // from hostRoot_ takes the whole sheet away, while dismissing from sheet_ takes away just
        // what lies over it.
        events_.clear();
        startFlowInSlot();
        // With an animated start the sheet is still on its way up when this returns, which one row
        // below relies on.
        auto host = embedInAHostsSheet(navigation_, animated);
        hostRoot_ = host.root;
        sheet_ = host.sheet;
    }

    std::shared_ptr<HearingScreen> pushHearingScreen() {
        auto screen = HearingScreen::make();
        root_->push(screen, nullptr, false, {});
        time_.runUntilIdle();
        return screen;
    }
    std::shared_ptr<Dialog> dialog(const std::string& name) {
        return std::make_shared<Dialog>(name, events_);
    }
    std::function<void()> note(const std::string& what) {
        // The text is copied into the callback, which may run long after the caller's string has
        // gone.
        return [this, what] { events_.push_back(what); };
    }

    /// The sheet's own page over it, up; the log starts empty.
    std::shared_ptr<Dialog> cover() {
        auto cover = dialog("cover");
        // A null asker stands for the sheet itself, so this page is not tied to a screen that
        // could leave the stack.
        presenter().present(nullptr, Presentable(cover), nullptr);
        time_.advance(kModalTransitionDuration);
        events_.clear();
        return cover;
    }
    void uncover(const std::shared_ptr<Dialog>& cover) {
        // The time advanced is what the dismissal needs. At its end the presenter goes on with
        // what waited, so steps may already have run and the next dialog may be on its way when
        // this returns.
        presenter().dismiss(cover, true, nullptr);
        time_.advance(kModalTransitionDuration);
    }
    /// Lets come up, and takes down, one after the other, whatever goes up over the sheet.
    void takeDownWhatComesUp() {
        // The time for a dismissal asked for in one turn passes at the start of the next, where a
        // waiting page may take its place. The limit of 20 turns a chain that never ends into a
        // failure instead of a hang.
        for (int turn = 0; turn < 20; ++turn) {
            time_.advance(kModalTransitionDuration);
            auto front = navigation_->presentedViewController();
            if (!front)
                return;
            presenter().dismiss(front, true, nullptr);
        }
        ADD_FAILURE() << "something kept coming up over the sheet";
    }

    Events events_;
    // Set by startInAHostsSheet() alone; tests that start with startAgain() have no host page to
    // dismiss.
    std::shared_ptr<ViewController> hostRoot_;
    std::shared_ptr<ViewController> sheet_;
};

TEST_F(SheetPresenterTest, WhatWaitsForAScreenThatHasGoneIsDroppedAndTheRestGoesUpInOrder) {
    // Under the sheet's cover the buyer goes back from C to A: what B and C asked for goes with
    // them.
    enum Asker { A, B, C, theSheet };
    enum Kind { dialogOf, stepOf };
    struct Ask {
        Kind kind;
        Asker from;
    };
    struct Case {
        const char* name;
        std::vector<Ask> asks;
        // When true the test keeps its handles to B and C, to show that leaving the stack is what
        // counts, even if the coordinators live on.
        bool coordinatorsOfTheGoneKept;
        Events expected;
    };
    // The numbers are positions in asks. In the row with several at once, 1, 3, 4 and 7 belong to
    // B or C and vanish; of the rest, step 5 moves the flow and goes first, then dialogs 2 and 6
    // follow in order.
    const Case cases[] = {
        {"gone at the front",
         {{dialogOf, C}, {dialogOf, A}, {dialogOf, theSheet}},
         false,
         {"cover gone", "dialog 2 of A up", "dialog 2 of A gone", "dialog 3 of the sheet up",
          "dialog 3 of the sheet gone"}},
        {"gone in the middle",
         {{dialogOf, A}, {stepOf, B}, {dialogOf, C}, {dialogOf, theSheet}},
         false,
         {"cover gone", "dialog 1 of A up", "dialog 1 of A gone", "dialog 4 of the sheet up",
          "dialog 4 of the sheet gone"}},
        {"gone at the back",
         {{dialogOf, theSheet}, {dialogOf, A}, {dialogOf, C}},
         false,
         {"cover gone", "dialog 1 of the sheet up", "dialog 1 of the sheet gone",
          "dialog 2 of A up", "dialog 2 of A gone"}},
        {"the only one", {{dialogOf, C}}, false, {"cover gone"}},
        {"several at once",
         {{dialogOf, B},
          {dialogOf, A},
          {stepOf, C},
          {dialogOf, C},
          {stepOf, A},
          {dialogOf, theSheet},
          {dialogOf, B}},
         false,
         {"cover gone", "step 5 of A", "dialog 2 of A up", "dialog 2 of A gone",
          "dialog 6 of the sheet up", "dialog 6 of the sheet gone"}},
        {"gone while their coordinators live on",
         {{dialogOf, C}, {dialogOf, A}, {stepOf, B}, {dialogOf, B}, {stepOf, theSheet}},
         true,
         {"cover gone", "step 5 of the sheet", "dialog 2 of A up", "dialog 2 of A gone"}},
    };
    // Asker's values index both this array and screens below, so the three orders must agree. The
    // last one, the sheet, has a null coordinator.
    const char* const names[] = {"A", "B", "C", "the sheet"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        std::vector<std::shared_ptr<Coordinator>> screens{pushScreen(), pushScreen(), pushScreen(),
                                                          nullptr};
        // A keeps a handle of its own, because screens may be cleared before popTo() needs it.
        const auto a = screens[A];
        auto cover = this->cover();
        for (std::size_t i = 0; i < c.asks.size(); ++i) {
            const auto& ask = c.asks[i];
            const auto name = (ask.kind == dialogOf ? "dialog " : "step ") + std::to_string(i + 1) +
                              " of " + names[ask.from];
            if (ask.kind == dialogOf)
                presenter().present(screens[ask.from], Presentable(dialog(name)), nullptr);
            else
                presenter().whenUncovered(screens[ask.from], note(name));
        }
        if (!c.coordinatorsOfTheGoneKept)
            screens.clear();

        // B and C leave while the cover is still up, so what they asked for has to be dropped from
        // the waiting list and not merely passed over at the front.
        root_->popTo(a, false);
        time_.runUntilIdle();
        EXPECT_TRUE(events_.empty()) << "nothing goes on under the cover";
        uncover(cover);
        takeDownWhatComesUp();

        EXPECT_EQ(events_, c.expected);
        EXPECT_EQ(stack(), std::vector<const ViewController*>{a->rootViewController().get()});
        // One more update with nothing covering the sheet must find the list empty.
        presenter().update();
        time_.advance(1);
        EXPECT_EQ(events_, c.expected) << "nothing goes twice";
    }
}

TEST_F(SheetPresenterTest, WhatMovesTheFlowGoesBeforeTheDialogsThatWaitedWithIt) {
    enum Ask { dialogOfA, dialogOfTheSheet, stepOfA, stepOfTheSheet, result };
    struct Case {
        const char* name;
        bool covered;
        std::vector<Ask> asks;
        Events expected;
    };
    // Again the numbers are positions in asks. In the third row 2, 3 and 5 are steps and results,
    // so they run first in that order, and dialogs 1 and 4 follow one at a time.
    const Case cases[] = {
        {"a step asked after a dialog",
         true,
         {dialogOfA, stepOfA},
         {"cover gone", "step 2", "dialog 1 up", "dialog 1 gone"}},
        {"a result asked after a dialog",
         true,
         {dialogOfTheSheet, result},
         {"cover gone", "result 2", "dialog 1 up", "dialog 1 gone"}},
        {"steps and results keep the order they were asked in",
         true,
         {dialogOfA, stepOfA, result, dialogOfTheSheet, stepOfTheSheet},
         {"cover gone", "step 2", "result 3", "step 5", "dialog 1 up", "dialog 1 gone",
          "dialog 4 up", "dialog 4 gone"}},
        {"dialogs keep the order they were asked in",
         true,
         {dialogOfTheSheet, dialogOfA, dialogOfTheSheet},
         {"cover gone", "dialog 1 up", "dialog 1 gone", "dialog 2 up", "dialog 2 gone",
          "dialog 3 up", "dialog 3 gone"}},
        {"nothing covering: each goes at once, or once the dialog before it has gone",
         false,
         {stepOfA, dialogOfA, stepOfTheSheet, result},
         {"step 1", "dialog 2 up", "dialog 2 gone", "step 3", "result 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        auto a = pushScreen();
        std::shared_ptr<Dialog> cover;
        // Without a cover the asks act as they arrive: step 1 runs at once and dialog 2 starts to
        // come up, so step 3 and result 4 find the sheet covered and wait until that dialog has
        // gone.
        if (c.covered)
            cover = this->cover();
        for (std::size_t i = 0; i < c.asks.size(); ++i) {
            const auto number = std::to_string(i + 1);
            switch (c.asks[i]) {
            case dialogOfA:
                presenter().present(a, Presentable(dialog("dialog " + number)), nullptr);
                break;
            case dialogOfTheSheet:
                presenter().present(nullptr, Presentable(dialog("dialog " + number)), nullptr);
                break;
            case stepOfA:
                presenter().whenUncovered(a, note("step " + number));
                break;
            case stepOfTheSheet:
                presenter().whenUncovered(nullptr, note("step " + number));
                break;
            case result:
                // A result names no asker, so no screen's leaving can take it along.
                presenter().report(note("result " + number));
                break;
            }
        }
        if (cover) {
            // A whole second passes with the cover up, to show that waiting depends on the cover
            // and not on time.
            time_.advance(1);
            EXPECT_TRUE(events_.empty()) << "nothing goes on under the cover";
            uncover(cover);
        }
        takeDownWhatComesUp();

        EXPECT_EQ(events_, c.expected);
    }
}

TEST_F(SheetPresenterTest, ADialogGoesUpOnceNothingCoversTheSheetAndItsScreenIsInFront) {
    struct Case {
        const char* name;
        // Arranges the sheet; answers who asks for the dialog (none: the sheet).
        std::function<std::shared_ptr<Coordinator>()> arrange;
        std::function<void()> letGo;
    };
    // Declared outside the table because one callback of a row presents this page and the other
    // dismisses it.
    std::shared_ptr<ViewController> inTheWay;
    const Case cases[] = {
        {"its screen behind another, until that one has been popped",
         [&] {
             auto a = pushScreen();
             pushScreen();
             return a;
         },
         [&] {
             // Popping is animated, so A is in front only once the slide has had its time.
             root_->popLast(true);
             time_.advance(NavigationController::kTransitionDuration);
         }},
        {"its screen sliding in, until it has appeared",
         [&] {
             pushScreen();
             auto b = ScreenCoordinator::make();
             // Pushed with animation and not waited for, so B is still sliding in when the dialog
             // is asked for.
             root_->push(b, nullptr, true, {});
             return b;
         },
         [&] { time_.advance(NavigationController::kTransitionDuration); }},
        {"its screen under a dialog of its own, until that one has gone",
         [&] {
             auto a = pushScreen();
             inTheWay = dialog("in the way");
             presenter().present(a, Presentable(inTheWay), nullptr);
             time_.advance(kModalTransitionDuration);
             return a;
         },
         [&] {
             presenter().dismiss(inTheWay, true, nullptr);
             time_.advance(kModalTransitionDuration);
         }},
        {"its screen under the host's page, until that one has gone",
         [&] {
             auto a = pushScreen();
             // Presented on the navigation controller directly. The presenter is not told, and has
             // to notice by itself that the sheet is covered.
             navigation_->present(dialog("the host's page"), true);
             time_.advance(kModalTransitionDuration);
             return a;
         },
         [&] {
             navigation_->dismiss(true);
             time_.advance(kModalTransitionDuration);
         }},
        {"the sheet, while the host brings it up, until it is up",
         [&] {
             // Replaces the flow that startAgain() has just made; the sheet is left halfway up.
             startInAHostsSheet(true);
             return std::shared_ptr<Coordinator>();
         },
         [&] { time_.advance(kModalTransitionDuration); }},
        {"the sheet, its cover on its way out, until the cover has gone",
         [&] {
             pushScreen();
             // cover() returns once the page is up, and no time passes after the dismissal, so the
             // page is still leaving when the dialog is asked for.
             presenter().dismiss(cover(), true, nullptr);
             return std::shared_ptr<Coordinator>();
         },
         [&] { time_.advance(kModalTransitionDuration); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        auto from = c.arrange();
        auto asked = dialog("asked");
        presenter().present(from, Presentable(asked), nullptr);
        // Runs what is already due without finishing the transition in the way, so the dialog must
        // still be unpresented.
        time_.runUntilIdle();
        EXPECT_EQ(asked->presentingViewController(), nullptr) << "it waits";

        c.letGo();
        // letGo() spent its time on whatever was in the way; the dialog needs a transition of its
        // own to come up.
        time_.advance(kModalTransitionDuration);
        ASSERT_FALSE(events_.empty());
        // Only the last entry is compared, since the earlier ones depend on what the row put in
        // the way.
        EXPECT_EQ(events_.back(), "asked up");
        EXPECT_EQ(navigation_->presentedViewController().get(), asked.get());
        EXPECT_TRUE(tessaline::testing::UIDriver().findText("asked"));
    }
}

TEST_F(SheetPresenterTest, TheBuyerLeavingDropsAllButResults) {
    struct Case {
        const char* name;
        // Covers the sheet; B is the top screen.
        std::function<void(HearingScreen& b)> cover;
        // Whether results wait for the cover: only for what the kit presented, since the host
        // may be waiting for a result to take its own page down.
        bool resultsWait;
        Events expected;
    };
    std::shared_ptr<HearingScreen> bsDialog;
    const Case cases[] = {
        {"a dialog of a screen covering the sheet",
         [&](HearingScreen& b) {
             bsDialog = HearingScreen::make();
             // Asked for through the screen itself. Being a HearingScreen, this dialog writes
             // nothing to events_, so its row expects the results and no "cover gone".
             b.present(Presentable(bsDialog), true, nullptr);
         },
         true,
         {"result 3", "result 6", "result 9"}},
        {"the sheet's own page covering it",
         [&](HearingScreen&) {
             presenter().present(nullptr, Presentable(dialog("cover")), nullptr);
         },
         true,
         {"cover gone", "result 3", "result 6", "result 9"}},
        {"the host's page covering the sheet",
         [&](HearingScreen&) { navigation_->present(dialog("the host's page"), true); },
         false,
         {"result 3", "result 6", "result 9", "the host's page gone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        // Rows that do not use the dialog must find it null, or the check on what it heard would
        // look at the former row's screen.
        bsDialog.reset();
        auto a = pushHearingScreen();
        auto b = pushHearingScreen();
        c.cover(*b);
        time_.advance(kModalTransitionDuration);
        events_.clear();
        // Each kind is asked for twice, once before and once after the first result, so the
        // results left over also show that their order survives the dropping around them.
        presenter().present(b, Presentable(dialog("dialog 1")), nullptr);
        presenter().whenUncovered(b, note("step 2"));
        presenter().report(note("result 3"));
        presenter().present(nullptr, Presentable(dialog("dialog 4")), nullptr);
        presenter().whenUncovered(nullptr, note("step 5"));
        presenter().report(note("result 6"));

        presenter().buyerDidLeave();
        // Leaving a second time must change nothing: the screens are expected to have heard of it
        // once.
        presenter().buyerDidLeave();
        // Asked for after the buyer left, dialog 7 and step 8 are refused like the waiting ones,
        // while result 9 still gets through.
        presenter().present(nullptr, Presentable(dialog("dialog 7")), nullptr);
        presenter().whenUncovered(a, note("step 8"));
        presenter().report(note("result 9"));
        time_.advance(1);
        // Under a page of the kit the log is still empty here. Under the host's page results 3, 6
        // and 9 have already run, although that page is still up.
        EXPECT_EQ(events_.empty(), c.resultsWait);
        EXPECT_TRUE(presenter().buyerLeft());
        EXPECT_EQ(a->heard, (Events{"covered", "buyer left"}));
        EXPECT_EQ(b->heard, (Events{"covered", "buyer left"}));
        if (bsDialog) {
            // Counted and not compared whole, because the dialog may hear other things as it comes
            // and goes.
            EXPECT_EQ(std::ranges::count(bsDialog->heard, "buyer left"), 1);
        }

        takeDownWhatComesUp();
        EXPECT_EQ(events_, c.expected);
        // The screens hear that the cover has gone even after the buyer left, and just once.
        EXPECT_EQ(a->heard, (Events{"covered", "buyer left", "uncovered"}));
        EXPECT_EQ(b->heard, a->heard);
    }
}

TEST_F(SheetPresenterTest, ACoverChangingWhileAnUpdateRunsIsToldOnce) {
    // A notes what it hears among the events: a cover is heard as it starts, not once it is up.
    struct Case {
        const char* name;
        // Arranges what happens when the sheet's cover goes; A is behind B, B in front.
        std::function<void(HearingScreen& a, HearingScreen& b)> arrange;
        Events expected;
    };
    // In the first row step 2 runs before dialog 1 and asks for dialog 3, which joins the end of
    // the list. A hears one change between the step and dialog 1, not one for each ask.
    const Case cases[] = {
        {"a step that asks for a dialog",
         [&](HearingScreen&, HearingScreen& b) {
             presenter().present(b.shared_from_this(), Presentable(dialog("dialog 1")), nullptr);
             presenter().whenUncovered(b.shared_from_this(), [this] {
                 events_.push_back("step 2");
                 presenter().present(nullptr, Presentable(dialog("dialog 3")), nullptr);
             });
         },
         {"cover gone", "A hears uncovered", "step 2", "A hears covered", "dialog 1 up",
          "dialog 1 gone", "A hears uncovered", "A hears covered", "dialog 3 up", "dialog 3 gone",
          "A hears uncovered"}},
        {"a step during which the host covers the sheet",
         [&](HearingScreen&, HearingScreen& b) {
             presenter().whenUncovered(nullptr, [this] {
                 events_.push_back("step 1");
                 // The host covers the sheet from within a step, so the presenter has to look
                 // again before it puts up dialog 2, which waits for the host's page to go.
                 navigation_->present(dialog("the host's page"), true);
             });
             presenter().present(b.shared_from_this(), Presentable(dialog("dialog 2")), nullptr);
         },
         {"cover gone", "A hears uncovered", "step 1", "A hears covered", "the host's page up",
          "the host's page gone", "A hears uncovered", "A hears covered", "dialog 2 up",
          "dialog 2 gone", "A hears uncovered"}},
        {"a dialog whose completion asks for another",
         [&](HearingScreen&, HearingScreen& b) {
             auto from = b.shared_from_this();
             // The completion runs while dialog 1 is still over the sheet, so the dialog it asks
             // for waits and does not go up on top.
             presenter().present(from, Presentable(dialog("dialog 1")), [this, from] {
                 presenter().present(from, Presentable(dialog("dialog 2")), nullptr);
             });
         },
         {"cover gone", "A hears uncovered", "A hears covered", "dialog 1 up", "dialog 1 gone",
          "A hears uncovered", "A hears covered", "dialog 2 up", "dialog 2 gone",
          "A hears uncovered"}},
        {"a screen that, hearing the sheet uncovered, asks for a dialog",
         [&](HearingScreen&, HearingScreen& b) {
             // The flag lives in the callback and keeps B to a single dialog. Without it B would
             // ask again each time its own dialog had gone.
             b.onCoverChange = [this, &b, asked = false]() mutable {
                 if (asked || b.isCovered())
                     return;
                 // Set before the call, since presenting changes the cover and may bring this
                 // callback in again.
                 asked = true;
                 b.present(Presentable(dialog("B's dialog")), true, nullptr);
             };
         },
         {"cover gone", "A hears uncovered", "A hears covered", "B's dialog up", "B's dialog gone",
          "A hears uncovered"}},
        {"a screen that, hearing the sheet covered, takes down what covers it",
         [&](HearingScreen& a, HearingScreen&) {
             presenter().present(nullptr, Presentable(dialog("dialog 1")), nullptr);
             // A asks for the dismissal as soon as it hears of the cover, while dialog 1 is still
             // coming up. The dialog is nevertheless expected to appear before it goes.
             a.onCoverChange = [this, &a, done = false]() mutable {
                 if (done || !a.isCovered())
                     return;
                 done = true;
                 presenter().dismiss(navigation_->presentedViewController(), true, nullptr);
             };
         },
         {"cover gone", "A hears uncovered", "A hears covered", "dialog 1 up", "dialog 1 gone",
          "A hears uncovered"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        auto a = pushHearingScreen();
        auto b = pushHearingScreen();
        // Just A writes to the shared log, so each change shows there once; B's own list is
        // compared with A's at the end.
        a->noteIn(events_, "A");
        auto cover = this->cover();
        c.arrange(*a, *b);

        uncover(cover);
        takeDownWhatComesUp();

        EXPECT_EQ(events_, c.expected);
        EXPECT_EQ(b->heard, a->heard);
    }
}

TEST_F(SheetPresenterTest, TheHostDismissingTheSheetDropsWhatWaitsToGoUpAndRunsTheRestAfterwards) {
    // The buyer sees the kit's dialog; an alert, a step and two results wait for it.
    struct Case {
        const char* name;
        bool dialogUp; // else still coming up
        bool animated;
        bool fromTheFirstResult; // else while the dialog is up
        Events expected;
    };
    // The step and the results run after the host's dismissal has ended, in the order they were
    // asked for. The alert has no entry, as it is dropped and never goes up.
    const Events whileUp{"the host asks",
                         "the host's call returned",
                         "the host's dismissal ended",
                         "step",
                         "result 1",
                         "result 2",
                         "a later result"};
    const Case cases[] = {
        {"while the kit's dialog is up, animated", true, true, false, whileUp},
        {"while the kit's dialog is up, at once", true, false, false, whileUp},
        {"while the kit's dialog is still coming up", false, true, false, whileUp},
        {"from the first result, once the kit's dialog has gone",
         true,
         true,
         true,
         {"step", "result 1", "the host asks", "the host's call returned",
          "the host's dismissal ended", "result 2", "a later result"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startInAHostsSheet();
        auto a = pushScreen();
        tessaline::testing::UIDriver driver;
        // The two notes enclose the host's call, so anything the presenter ran inside it would
        // show between them. Even an unanimated dismissal reports its end after the call has
        // returned.
        auto hostDismisses = [&] {
            events_.push_back("the host asks");
            hostRoot_->dismiss(c.animated, note("the host's dismissal ended"));
            events_.push_back("the host's call returned");
        };
        a->presentMessage(std::make_shared<LeaveMessage>(), nullptr, nullptr);
        if (c.dialogUp) {
            time_.advance(kModalTransitionDuration);
            ASSERT_TRUE(driver.findText("Quer mesmo sair?"));
        }
        auto alert = platform::ui::AlertController::create("Algo deu errado", std::nullopt);
        alert->addAction(platform::ui::AlertAction::create("OK"));
        a->present(Presentable(alert), true, nullptr);
        presenter().whenUncovered(a, note("step"));
        // In the last row the first result itself dismisses the sheet. Result 2 was next in line,
        // yet it has to wait for the end of that dismissal.
        presenter().report([&] {
            events_.push_back("result 1");
            if (c.fromTheFirstResult)
                hostDismisses();
        });
        presenter().report(note("result 2"));

        // Here the kit's own dialog is closed, which lets the step and the first result run; the
        // host's dismissal then comes out of that result.
        if (c.fromTheFirstResult)
            a->dismissMessage();
        else
            hostDismisses();
        time_.advance(kModalTransitionDuration);
        // Asked for when the sheet has gone, this dialog has nowhere to go up and must not turn up
        // later, whereas the result reported next still runs.
        presenter().present(a, Presentable(dialog("asked afterwards")), nullptr);
        presenter().report(note("a later result"));
        time_.advance(1);

        EXPECT_EQ(events_, c.expected);
        EXPECT_FALSE(hostRoot_->presentedViewController()) << "the sheet has gone";
        EXPECT_FALSE(sheet_->presentedViewController()) << "nothing of the kit over it";
        EXPECT_EQ(alert->presentingViewController(), nullptr);
        EXPECT_FALSE(driver.findText("Algo deu errado"));
        EXPECT_FALSE(driver.findText("Quer mesmo sair?"));
        EXPECT_FALSE(driver.findText("asked afterwards"));

        // Shown again, the sheet does not bring back what waited for it before.
        hostRoot_->present(sheet_, false);
        time_.advance(1);
        EXPECT_FALSE(sheet_->presentedViewController());
    }
}

TEST_F(SheetPresenterTest, ADialogOfTheKitTakenDownByAnyoneIsGivenUpAsADismissedOne) {
    struct Case {
        const char* name;
        std::function<void()> takeDown;
        bool sheetStays;
    };
    // Neither row goes through the presenter, so the screen has to learn from the page's going
    // that its dialog is over.
    const Case cases[] = {
        // Dismissing a controller that presents takes down what it presents, and only that.
        {"the host dismissing the sheet's controller over it", [&] { sheet_->dismiss(true); },
         true},
        {"the host dismissing the sheet under it", [&] { hostRoot_->dismiss(true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startInAHostsSheet();
        auto a = pushHearingScreen();
        tessaline::testing::UIDriver driver;
        a->presentMessage(std::make_shared<LeaveMessage>(), nullptr, nullptr);
        time_.advance(kModalTransitionDuration);
        // The next line reads the first entry, so the test has to stop here if there is none.
        ASSERT_EQ(a->coordinatorForViewController().size(), 1u);
        // Held weakly, so the test itself does not keep the dialog's coordinator alive when it
        // checks that it has been freed.
        std::weak_ptr<Coordinator> dialog = a->coordinatorForViewController().begin()->second;

        c.takeDown();
        time_.advance(kModalTransitionDuration);
        EXPECT_TRUE(a->coordinatorForViewController().empty());
        EXPECT_TRUE(dialog.expired());
        ASSERT_EQ(sheet_->presentingViewController() != nullptr, c.sheetStays);
        if (c.sheetStays) {
            // A dialog taken down from outside must not leave the screen believing one is still
            // up, so a second message has to appear.
            a->presentMessage(std::make_shared<LeaveMessage>(), nullptr, nullptr);
            time_.advance(kModalTransitionDuration);
            EXPECT_TRUE(driver.findText("Quer mesmo sair?")) << "the screen presents again";
        }
    }
}

TEST_F(SheetPresenterTest,
       WhatTheHostPresentsAsTheKitsDialogFadesGoesUpBeforeWhatTheKitHasWaiting) {
    struct Case {
        const char* name;
        bool kitWaits;
        Events expected;
    };
    const Case cases[] = {
        {"the kit's alert waits for the dialog",
         true,
         {"the kit's dialog gone", "the host's page up", "the host's page gone",
          "the kit's alert up", "the kit's alert gone"}},
        {"nothing of the kit waits",
         false,
         {"the kit's dialog gone", "the host's page up", "the host's page gone"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startInAHostsSheet();
        auto a = pushScreen();
        auto kitsDialog = dialog("the kit's dialog");
        presenter().present(a, Presentable(kitsDialog), nullptr);
        time_.advance(kModalTransitionDuration);
        // Asked for before the dismissal starts, so the kit's alert is older than the host's page
        // and still has to let that page go first.
        if (c.kitWaits)
            presenter().present(a, Presentable(dialog("the kit's alert")), nullptr);
        events_.clear();

        presenter().dismiss(kitsDialog, true, nullptr);
        bool hostsCompletionRan = false;
        auto hostsPage = dialog("the host's page");
        // No time has passed since the dismissal, so the kit's dialog is still fading when the
        // host presents and the host's page cannot come up yet.
        sheet_->present(hostsPage, true, [&] { hostsCompletionRan = true; });
        EXPECT_TRUE(presenter().isCovered()) << "what the host asked for counts as it waits";
        // One duration is for the dialog to fade and one for the host's page to come up.
        time_.advance(2 * kModalTransitionDuration);
        EXPECT_TRUE(hostsCompletionRan);
        EXPECT_EQ(sheet_->presentedViewController(), hostsPage);
        sheet_->dismiss(true);
        takeDownWhatComesUp();

        EXPECT_EQ(events_, c.expected);
    }
}

TEST_F(SheetPresenterTest, AMessageOfTheSheetThatTheHostTookDownFirstHasItsSayInstead) {
    for (bool buyerLeft : {false, true}) {
        SCOPED_TRACE(buyerLeft ? "after the buyer left" : "the buyer on the sheet");
        startInAHostsSheet();
        auto a = pushScreen();
        auto cover = this->cover();
        // The last argument is what runs in place of a message that could not be shown. The
        // message waits under the cover and never gets its turn, as the host takes the sheet away
        // first.
        presenter().present(root_, Presentable(dialog("message")), nullptr, note("unshown"));
        if (buyerLeft)
            presenter().buyerDidLeave();

        hostRoot_->dismiss(true);
        // Halfway through, the cover has already noted that it is gone while the sheet is still
        // sliding, so the replacement has to wait for the sheet's own end.
        time_.advance(kModalTransitionDuration / 2);
        EXPECT_EQ(events_, Events{"cover gone"}) << "nothing while it slides out";
        time_.advance(kModalTransitionDuration);
        // Once the buyer has left, the replacement is dropped together with the message.
        EXPECT_EQ(events_, buyerLeft ? Events{"cover gone"} : (Events{"cover gone", "unshown"}));
    }
}

TEST_F(SheetPresenterTest,
       TheBuyerTypesAndTapsOnTheSheetOnlyWhileNothingCoversItAndNeverAfterLeaving) {
    struct Case {
        const char* name;
        // Covers the sheet over A's field; answers how it goes again.
        std::function<std::function<void()>(HearingScreen& a)> cover;
        bool buyerActsAgain;
    };
    // Dialogs and alerts fade in over the sheet, which stays in the window under them.
    auto kitsDialog = [&](HearingScreen& a) {
        // The message stays up when this returns; itGoes() is its counterpart.
        a.presentMessage(std::make_shared<LeaveMessage>(), nullptr, nullptr);
        time_.advance(kModalTransitionDuration);
    };
    auto itGoes = [&](HearingScreen& a) {
        a.dismissMessage();
        time_.advance(kModalTransitionDuration);
    };
    const Case cases[] = {
        {"a dialog of the kit",
         [&](HearingScreen& a) {
             kitsDialog(a);
             // Called after this function has returned. It refers to the screen through a, and the
             // row holds that screen until it ends.
             return [&] { itGoes(a); };
         },
         true},
        {"the host's alert over the sheet",
         [&](HearingScreen&) {
             auto alert = platform::ui::AlertController::create("Sessão", std::nullopt);
             alert->addAction(platform::ui::AlertAction::create("OK"));
             navigation_->present(alert, true);
             time_.advance(kModalTransitionDuration);
             return [this] {
                 navigation_->dismiss(true);
                 time_.advance(kModalTransitionDuration);
             };
         },
         true},
        {"a dialog of the kit, the buyer leaving",
         [&](HearingScreen& a) {
             kitsDialog(a);
             return [&] {
                 // The buyer leaves while the dialog is still up, so its going must not give the
                 // keyboard back.
                 presenter().buyerDidLeave();
                 itGoes(a);
             };
         },
         false},
        {"a dialog of the kit, a step pushing the next screen once it has gone",
         [&](HearingScreen& a) {
             kitsDialog(a);
             // The step runs as soon as the dialog has gone and puts another screen over A. The
             // sheet is usable again, but A's field is no longer in front and stays without the
             // keyboard.
             presenter().whenUncovered(a.shared_from_this(), [this] {
                 root_->push(HearingScreen::make(), nullptr, true, {});
             });
             return [&] {
                 itGoes(a);
                 // The pushed screen needs its slide as well before the state can be read.
                 time_.advance(NavigationController::kTransitionDuration);
             };
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain();
        auto a = pushHearingScreen();
        auto field = platform::ui::TextField::create({0, 0, 200, 40});
        a->rootViewController()->view()->addSubview(field);
        // The field holds the keyboard before the cover comes, so losing it and getting it back
        // can both be seen.
        ASSERT_TRUE(field->becomeFirstResponder());
        tessaline::testing::UIDriver driver;
        ASSERT_TRUE(driver.type("12"));

        auto goesAgain = c.cover(*a);
        ASSERT_TRUE(field->window()) << "the screen stays in sight under what covers it";
        EXPECT_FALSE(field->isFirstResponder()) << "the keyboard went with the cover";
        EXPECT_FALSE(driver.type("3"));
        EXPECT_FALSE(a->rootViewController()->view()->isUserInteractionEnabled());
        EXPECT_FALSE(navigation_->navigationBar().isUserInteractionEnabled());
        // A field that takes the keyboard meanwhile gives it up again.
        field->becomeFirstResponder();
        // Giving the keyboard up need not happen inside the call above, so whatever is due runs
        // before the check.
        time_.runUntilIdle();
        EXPECT_FALSE(field->isFirstResponder());

        goesAgain();
        EXPECT_EQ(field->isFirstResponder(), c.buyerActsAgain);
        EXPECT_EQ(driver.type("3"), c.buyerActsAgain);
        // The "3" typed under the cover is lost in either case. The one typed afterwards makes
        // "123" if the buyer may act again; otherwise the text stays "12".
        EXPECT_EQ(field->text(), c.buyerActsAgain ? "123" : "12");
        // The bar follows the buyer and not the field: in the row that pushes a screen it works
        // again although A's field does not, and it stays off once the buyer has left.
        EXPECT_EQ(navigation_->navigationBar().isUserInteractionEnabled(),
                  !presenter().buyerLeft());
    }
}

} // namespace
} // namespace tessaline::sheettest
