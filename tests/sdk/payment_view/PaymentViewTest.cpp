/*
 * Runs the payment view against a fake server and checks what it shows, logs, stores and sends.
 * The usual path is to register an answer for the widgets request, place a view on the host's
 * screen, call setup, which starts a load, and run the kit until the loading state ends. The
 * answer has to be registered first, because setup sends the request itself. The fixture's helpers
 * turn the view tree, the events and the server's record into plain strings and lists to compare.
 * Two tests park the first answer on a server thread to make loads overlap. Server, store and
 * event log outlive a single loop case, so looped tests clear events or compare counts with an
 * earlier one.
 */
#include <gtest/gtest.h>

#include "sdk/PaymentFlowFixture.hpp"
#include "support/DumpPart.hpp"
#include "support/KitAnswers.hpp"

#include "analytics/events/KitEvents.hpp"
#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "sdk/ZembrioPayCore.hpp"
#include "sdk/payment_view/ZembrioPayView.hpp"
#include "sdk/payment_view/ZembrioPayViewSeparator.hpp"
#include "ui/generated/Localization.hpp"

#include <tessaline/PaymentView.hpp>
#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::flowtest {
namespace {

using Answer = testing::FakeServer::Answer;
using Request = testing::FakeServer::RecordedRequest;

// Used both to register answers and to pick requests out of the server's record, so the two cannot
// drift apart.
constexpr const char* kWidgetsPath = "/checkout/oneclick/widgets";

// The payload is pasted in unescaped and must already be valid JSON: "{}" becomes {"payload":{}}.
std::string envelope(const std::string& payload) {
    return R"({"payload":)" + payload + "}";
}

/// A widgets answer with a checkout token, the event type and the given lists.
Answer widgetsAnswer(const std::string& lists = "", const std::string& checkoutToken = "ct-1",
                     const std::string& eventType = "ONE_CLICK") {
    // The lists are raw JSON members without a leading comma, which is added here when there are
    // some. The defaults give {"payload":{"checkoutToken":"ct-1","eventType":"ONE_CLICK"}}.
    return Answer{.body = envelope(R"({"checkoutToken":")" + checkoutToken + R"(","eventType":")" +
                                   eventType + "\"" + (lists.empty() ? "" : "," + lists) + "}")};
}

/// A widget of a list, with a step when `step` is given ("profile/edit").
std::string widget(const std::string& title, int order, const std::string& step = "") {
    return R"({"title":")" + title + R"(","order":)" + std::to_string(order) +
           (step.empty() ? "" : R"(,"next":"zembriopague://)" + step + "\"") + "}";
}

/// Records each tap the host hears of, with the kit's next step at that moment.
class RecordingViewDelegate : public PaymentViewDelegate {
public:
    void paymentViewDidRequestToStartFlow() override {
        // The step is read inside the callback, not afterwards, so a view that told the host
        // before recording the step would leave the previous module here.
        nextSteps.push_back(toString(detail::FacadeAccess::core()->next().module));
    }
    // These views do not own their text, so what toString returns has to outlive the recorder.
    std::vector<std::string_view> nextSteps;
};

class PaymentViewTest : public PaymentFlowTest {
protected:
    testing::FakePaymentServer& server() { return kit_.server(); }

    /// A payment view on the host's screen.
    std::shared_ptr<PaymentView> placeView() {
        // The screen and the caller both hold the view. A test that wants it released must remove
        // it from its superview and also reset its own pointer.
        auto view = PaymentView::create();
        root_->view()->addSubview(view);
        return view;
    }
    // Gives the inner view as mutable even from a const payment view, so tests can call load() on
    // it directly.
    static ZembrioPayView& content(const PaymentView& view) { return ZembrioPayView::of(view); }

    /// Which of the three states shows ("loading", "error", "updated"), joined by "+".
    static std::string state(const PaymentView& view) {
        const auto& widgets = content(view);
        const std::pair<const char*, platform::ui::ViewPtr> children[] = {
            {"loading", widgets.loading()},
            {"error", widgets.error()},
            {"updated", widgets.stackView()}};
        // Joining the names of the visible children, instead of stopping at the first, makes a
        // check for "updated" fail if the error view still shows beside it. With all three hidden
        // the result is empty.
        std::string shown;
        for (const auto& [name, child] : children)
            if (!child->isHidden())
                shown += (shown.empty() ? "" : "+") + std::string(name);
        return shown;
    }
    /// The widget stack top to bottom: "separator", or the first text a cell shows.
    static std::vector<std::string> rows(const PaymentView& view) {
        // Separators are told apart by type, not by their lack of text, so a cell that shows no
        // text appears as an empty string and not as a separator.
        std::vector<std::string> rows;
        for (const auto& row : content(view).stackView()->arrangedSubviews())
            rows.push_back(dynamic_cast<ZembrioPayViewSeparator*>(row.get()) ? "separator"
                                                                             : firstText(*row));
        return rows;
    }
    // Searches depth first. A view with debug text of its own ends the search in its branch; if
    // that text is empty, the parent moves on to the next subview.
    static std::string firstText(const platform::ui::View& view) {
        if (auto text = view.debugText())
            return *text;
        for (const auto& subview : view.subviews())
            if (auto text = firstText(*subview); !text.empty())
                return text;
        return "";
    }

    // Keeps the order of the server's record. The count grows over a whole test, so loops note the
    // size beforehand and check the difference.
    std::vector<Request> widgetRequests() {
        std::vector<Request> found;
        for (auto& request : kit_.server().requests())
            if (request.path == kWidgetsPath)
                found.push_back(std::move(request));
        return found;
    }
    /// Waits until the view has left the loading state.
    void settle(const PaymentView& view) {
        // Call this after setup or load, which enter the loading state at once. Before any setup
        // the state is "loading+error+updated", so the wait would end immediately. A failed
        // assertion here leaves this helper but not the calling test.
        ASSERT_TRUE(kit_.waitFor([&] { return state(view) != "loading"; })) << state(view);
    }
    /// The dump's lines of the payment view, unindented.
    std::string shown() const { return testsupport::dumpPart(driver_.dump(), "PaymentView"); }
    // One line per event in logged order, such as "marketplace-1 false none" for a first load that
    // failed. The success flag is optional, so its presence is tested before its value, and "none"
    // stands for an absent one.
    std::vector<std::string> initialized() const {
        std::vector<std::string> found;
        for (const auto& event : events_->all<WidgetInitializedAnalyticsEvent>())
            found.push_back(event->marketplaceId + " " +
                            (event->success ? (*event->success ? "true" : "false") : "none") + " " +
                            event->widgetType.value_or("none"));
        return found;
    }
    std::optional<std::string> storedCheckoutToken() const {
        return detail::FacadeAccess::core()->persistence().get<std::string>(
            Persistence::checkoutToken);
    }

    std::shared_ptr<RecordingViewDelegate> viewDelegate_ =
        std::make_shared<RecordingViewDelegate>();
    testing::UIDriver driver_;
};

TEST(PaymentViewSetupTest, BeforeTheKitIsStartedOrAPurchaseIsRecordedTheProcessStops) {
    // The test owns its environment so that it decides when start() runs and can try setup on both
    // sides of it.
    testing::KitEnvironment kit;
    const char* stopped = "Method called before SDK was prepared. Please make sure you call all "
                          "needed methods before accessing this method.\n";
    auto setup = [] {
        // A death test matches its pattern against the child process's standard error, so the log
        // has to be sent there. Setting this inside the lambda puts it in the process that stops.
        ZembrioPayLogger::shared().setDestinations({std::make_shared<StderrDestination>()});
        PaymentView::create()->setup(std::make_shared<RecordingViewDelegate>());
    };
    // The logged line, then the stop's own text.
    const std::string twice = std::string(stopped) + ".*" + stopped;
    // The statement runs in a child process, so the stop leaves this process and its kit untouched
    // and start() can follow. The pattern needs the message two times; one occurrence is not
    // enough.
    EXPECT_DEATH(setup(), twice) << "before start";
    kit.start();
    EXPECT_DEATH(setup(), twice) << "before a purchase";
}

TEST_F(PaymentViewTest, ItsContentFillsItUpTo228PointsHighUnlessTheHostRequiresMore) {
    auto view = placeView();
    const auto& inner = content(*view);
    EXPECT_EQ(inner.superview(), view.get());

    // Four edges pinned to the payment view, plus one upper limit on the height.
    EXPECT_EQ(inner.constraints().size(), 5u);
    const auto height = std::find_if(
        inner.constraints().begin(), inner.constraints().end(), [](const auto& constraint) {
            return constraint->firstAttribute() == platform::ui::LayoutAttribute::height;
        });
    // Stops the test here if no height constraint exists, since the lines below dereference the
    // iterator.
    ASSERT_NE(height, inner.constraints().end());
    EXPECT_EQ((*height)->relation(), platform::ui::LayoutRelation::lessThanOrEqual);
    EXPECT_EQ((*height)->constant(), 228);
    // A priority below required lets a host's required height win over the 228 point limit.
    EXPECT_EQ((*height)->priority(), 750);
    // The height constraint is skipped by identity. The other four must tie an edge of the content
    // to the same edge of the payment view with no inset.
    for (const auto& constraint : inner.constraints())
        if (constraint.get() != height->get()) {
            EXPECT_EQ(constraint->secondItem(), view.get()) << constraint->description();
            EXPECT_EQ(constraint->firstAttribute(), constraint->secondAttribute());
            EXPECT_EQ(constraint->constant(), 0);
        }

    // Before any setup the three children all show, in order, with an empty widget stack.
    EXPECT_EQ(inner.arrangedSubviews(), (std::vector<platform::ui::ViewPtr>{
                                            inner.loading(), inner.error(), inner.stackView()}));
    EXPECT_EQ(state(*view), "loading+error+updated");
    EXPECT_TRUE(inner.stackView()->arrangedSubviews().empty());
    // The content view is the error view's delegate, which gives the try again button its way back
    // to the content.
    EXPECT_EQ(inner.error()->delegate().get(),
              static_cast<const ZembrioPayErrorViewDelegate*>(&inner));
    EXPECT_EQ(inner.viewModel(), nullptr);
}

TEST_F(PaymentViewTest, ItLoadsFirstThenDrawsACellPerWidgetWithSeparatorsBetweenAllButTheLast) {
    // The separator before the last widget is left out, so four widgets have two separators, three
    // have one and two have none. The first case also spreads its widgets over two lists, to show
    // that they are merged and then sorted by order: 2, 3 and 1 are drawn as 1, 2, 3.
    const struct {
        const char* name;
        std::string lists;
        std::vector<std::string> rows;
    } cases[] = {
        {"three widgets, merged and ordered",
         R"("buttons":[)" + widget("Pay", 2) + R"(],"generics":[)" + widget("Later", 3) + "," +
             widget("First", 1) + "]",
         {"First", "separator", "Pay", "Later"}},
        {"four widgets",
         R"("generics":[)" + widget("A", 1) + "," + widget("B", 2) + "," + widget("C", 3) + "," +
             widget("D", 4) + "]",
         {"A", "separator", "B", "separator", "C", "D"}},
        {"two widgets",
         R"("generics":[)" + widget("A", 1) + "," + widget("B", 2) + "]",
         {"A", "B"}},
        {"one widget", R"("generics":[)" + widget("A", 1) + "]", {"A"}},
        {"no widgets", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by the cases, so without this the later ones would also see the events
        // of the earlier ones.
        events_->events.clear();
        server().on("POST", kWidgetsPath, widgetsAnswer(c.lists));
        auto view = placeView();
        view->setup(viewDelegate_);

        // Checked before the kit runs any further: setup itself has to switch to the loading
        // state, without waiting for the answer.
        EXPECT_EQ(state(*view), "loading");
        EXPECT_EQ(content(*view).loading()->statusView()->messageLabel()->text(),
                  Localization::paymentViewLoading());
        EXPECT_NE(driver_.dump().find(Localization::paymentViewLoading()), std::string::npos);
        // The size is invalidated once on entering the loading state and once on leaving it, hence
        // 1 here and 2 after the load has settled.
        EXPECT_EQ(content(*view).intrinsicContentSizeInvalidations(), 1);

        settle(*view);
        EXPECT_EQ(state(*view), "updated");
        EXPECT_EQ(rows(*view), c.rows);
        EXPECT_EQ(content(*view).intrinsicContentSizeInvalidations(), 2);
        EXPECT_EQ(initialized(), std::vector<std::string>{"marketplace-1 true ONE_CLICK"});
        // Clears the screen so that the next case's dump holds just its own view.
        view->removeFromSuperview();
    }
}

TEST_F(PaymentViewTest, EachFailureShowsTheErrorStateAndTryAgainLoadsOnce) {
    // The last case is a successful response with a widget in it, yet it counts as a failure
    // because it carries no checkout token.
    const struct {
        const char* name;
        Answer answer;
    } cases[] = {
        {"an error envelope",
         Answer{.status = 500, .body = R"({"message":{"description":"Tente mais tarde"}})"}},
        {"a transport error", Answer{.dropConnection = true}},
        {"no checkout token", Answer{.body = envelope(R"({"generics":[)" + widget("A", 1) + "]}")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events_->events.clear();
        // A good first load gives the view model a widget and an event type, so the failure that
        // follows has something to keep or lose.
        server().on("POST", kWidgetsPath,
                    widgetsAnswer(R"("generics":[)" + widget("Kept", 1) + "]", "ct-1", "FIRST"));
        auto view = placeView();
        view->setup(viewDelegate_);
        settle(*view);
        const auto sent = widgetRequests().size();

        server().on("POST", kWidgetsPath, c.answer);
        content(*view).load();
        settle(*view);
        EXPECT_EQ(state(*view), "error");
        EXPECT_NE(driver_.dump().find(Localization::errorGeneric()), std::string::npos);
        // The failed load brought no event type, so its event repeats FIRST from the load before.
        EXPECT_EQ(initialized(), (std::vector<std::string>{"marketplace-1 true FIRST",
                                                           "marketplace-1 false FIRST"}));
        // Two loads with two invalidations each.
        EXPECT_EQ(content(*view).intrinsicContentSizeInvalidations(), 4);
        ASSERT_EQ(content(*view).viewModel()->widgets().size(), 1u) << "the last widgets stay";
        EXPECT_EQ(content(*view).viewModel()->widgets()[0]->title, "Kept");

        server().on("POST", kWidgetsPath, widgetsAnswer(R"("generics":[)" + widget("B", 1) + "]"));
        // The new answer is registered before the tap, because the tap sends the request straight
        // away.
        ASSERT_TRUE(driver_.tap(*content(*view).error()->button()));
        EXPECT_EQ(state(*view), "loading") << "at once";
        settle(*view);
        EXPECT_EQ(state(*view), "updated");
        EXPECT_EQ(rows(*view), std::vector<std::string>{"B"});
        // The failed load and the retry. Earlier cases have added to the record too, so the check
        // is relative to the count taken after the first load.
        EXPECT_EQ(widgetRequests().size(), sent + 2) << "one load per try";
        view->removeFromSuperview();
    }
}

TEST_F(PaymentViewTest, TryAgainDoesNothingOnceThePaymentViewHasGone) {
    server().on("POST", kWidgetsPath, Answer{.status = 500});
    auto view = placeView();
    view->setup(viewDelegate_);
    settle(*view);
    ASSERT_EQ(state(*view), "error");
    // This copy keeps the error view and its button alive after the payment view is gone, so a
    // late tap can still be made.
    const auto error = content(*view).error();
    const auto sent = widgetRequests().size();

    std::weak_ptr<PaymentView> weakView = view;
    view->removeFromSuperview();
    view.reset();
    ASSERT_TRUE(weakView.expired());
    // Fired on the button itself, because it is no longer on the screen for the driver to tap.
    error->button()->sendActions(platform::ui::ControlEvent::touchUpInside);
    // Lets anything the tap might have started run first; otherwise an unwanted request could slip
    // past the count below.
    kit_.time().runUntilIdle();
    EXPECT_EQ(widgetRequests().size(), sent);
    EXPECT_EQ(initialized().size(), 1u);
}

// Holds the server's answer to a request until the test lets it go (or the holder goes).
class HeldAnswer {
public:
    // Runs on a server thread and blocks it. Both flags stay set, so a call made after release()
    // returns at once.
    Answer hold(Answer answer) {
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        // The condition guards against spurious wake-ups and against a release that came before
        // the wait. One condition variable serves both directions, which is why the notifications
        // go to all waiters.
        changed_.wait(lock, [&] { return released_; });
        return answer;
    }
    // Returns false after ten seconds, so a request that never arrives fails the test instead of
    // hanging it.
    bool waitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return held_; });
    }
    // May be called again without harm: the tests release by hand and the guard at the end of the
    // scope does so once more.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

TEST_F(PaymentViewTest, OnlyTheLatestOfTwoOverlappingLoadsIsShownAndLogged) {
    // In both cases a good older answer arrives last. It must neither replace the newer widgets
    // nor turn the error into a success, and its type FIRST must not reach the log: the failing
    // case logs "none".
    const struct {
        const char* name;
        Answer latest;
        const char* state;
        std::vector<std::string> rows;
        std::vector<std::string> logged;
    } cases[] = {
        {"the latest succeeds",
         widgetsAnswer(R"("generics":[)" + widget("New", 1) + "]", "ct-2", "SECOND"),
         "updated",
         {"New"},
         {"marketplace-1 true SECOND"}},
        {"the latest fails", Answer{.status = 500}, "error", {}, {"marketplace-1 false none"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events_->events.clear();
        // Shared by the test, the request handler and the guard below. The guard holds a null
        // pointer, but a shared_ptr still runs its custom deleter for one.
        auto held = std::make_shared<HeldAnswer>();
        // Never leaves a server thread waiting, whatever the test's outcome.
        const std::shared_ptr<void> releaseAtEnd(nullptr, [held](void*) { held->release(); });
        const auto older =
            widgetsAnswer(R"("generics":[)" + widget("Old", 1) + "]", "ct-old", "FIRST");
        // The first request reads 0 and is held; later ones read 1 or more and get the latest
        // answer. The counter is atomic because the requests can be handled on different server
        // threads at once.
        auto answered = std::make_shared<std::atomic<int>>(0);
        server().on("POST", kWidgetsPath,
                    [held, older, latest = c.latest, answered](const Request&) {
                        return (*answered)++ == 0 ? held->hold(older) : latest;
                    });
        auto view = placeView();
        view->setup(viewDelegate_);
        // Fixes the order. If the second load were sent earlier, it could reach the server first
        // and be the one that is held.
        ASSERT_TRUE(held->waitUntilHeld());

        content(*view).load();
        settle(*view);
        held->release();
        // The older answer still stores its checkout token: that is when it has arrived.
        ASSERT_TRUE(kit_.waitFor([&] { return storedCheckoutToken() == "ct-old"; }));
        kit_.time().runUntilIdle();

        EXPECT_EQ(state(*view), c.state);
        EXPECT_EQ(rows(*view), c.rows);
        EXPECT_EQ(initialized(), c.logged);
        std::vector<std::string> kept;
        for (const auto& widget : content(*view).viewModel()->widgets())
            kept.push_back(widget->title);
        EXPECT_EQ(kept, c.rows) << "the view model keeps nothing of the older load";
        view->removeFromSuperview();
    }
}

// Unlike two loads of one model, the late answer here belongs to a view model that the second
// setup has already replaced.
TEST_F(PaymentViewTest, AnEarlierSetupsLateFailureLeavesTheWidgetsOfTheLaterSetupOnScreen) {
    auto held = std::make_shared<HeldAnswer>();
    // Never leaves a server thread waiting, whatever the test's outcome.
    const std::shared_ptr<void> releaseAtEnd(nullptr, [held](void*) { held->release(); });
    const auto fresh = widgetsAnswer(
        R"("generics":[)" + widget("New", 1) + "," + widget("Other", 2) + "]", "ct-2", "SECOND");
    auto answered = std::make_shared<std::atomic<int>>(0);
    server().on("POST", kWidgetsPath, [held, fresh, answered](const Request&) {
        return (*answered)++ == 0
                   ? held->hold(Answer{.status = 500,
                                       .body = R"({"message":{"description":"Tente mais tarde"}})"})
                   : fresh;
    });
    auto view = placeView();
    view->setup(viewDelegate_);
    ASSERT_TRUE(held->waitUntilHeld());

    view->setup(std::make_shared<RecordingViewDelegate>());
    settle(*view);
    // Comparing the whole dump before and after catches changes that the state and the rows would
    // not show.
    const auto drawn = shown();
    EXPECT_EQ(rows(*view), (std::vector<std::string>{"New", "Other"}));

    held->release();
    testsupport::handleEveryAnswer(kit_);
    // Confirms that the first setup's request really went out, so there was a late failure to
    // ignore.
    EXPECT_EQ(widgetRequests().size(), 2u);
    EXPECT_EQ(shown(), drawn);
    EXPECT_EQ(state(*view), "updated");
    EXPECT_EQ(driver_.dump().find(Localization::errorGeneric()), std::string::npos);
    EXPECT_EQ(initialized(), std::vector<std::string>{"marketplace-1 true SECOND"});
}

TEST_F(PaymentViewTest, TheLoadSendsAndKeepsOnlyTheUsersOwnTokenAndKeepsWhatTheAnswerCarries) {
    // A stored token for a different user is not merely held back from the request: the load also
    // removes it from the store.
    const struct {
        const char* name;
        const char* storedFor;
        bool sent;
        std::optional<Auth> left; // in the store after a load that the server refuses
    } cases[] = {
        {"the purchase's user", "user-42", true,
         Auth{.userIdentifier = "user-42", .authToken = "stored"}},
        {"another user", "user-7", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& store = detail::FacadeAccess::core()->persistence();
        // Written before setup, because the load that setup starts is what reads it.
        store.write(Auth{.userIdentifier = c.storedFor, .authToken = "stored"},
                    Persistence::authentication, StorageExpiry::never());
        // A refused answer stores and clears nothing: what is left is the load's own doing.
        server().on("POST", kWidgetsPath, Answer{.status = 500});
        const auto before = widgetRequests().size();
        auto view = placeView();
        view->setup(viewDelegate_);
        settle(*view);
        ASSERT_EQ(state(*view), "error");
        EXPECT_EQ(store.get<Auth>(Persistence::authentication), c.left);

        server().on("POST", kWidgetsPath,
                    Answer{.body = envelope(R"({"checkoutToken":"ct-9","authToken":"tok-2",)"
                                            R"("userId":"u-9","deviceTrusted":true})")});
        ASSERT_TRUE(driver_.tap(*content(*view).error()->button()));
        settle(*view);
        const auto sent = widgetRequests();
        ASSERT_EQ(sent.size(), before + 2);
        // Both tries are alike, since the retry is sent before the second answer delivers its new
        // token.
        for (std::size_t i : {before, before + 1})
            EXPECT_EQ(platform::net::headerValue(sent[i].headers, "Auth-Token"),
                      c.sent ? std::optional<std::string>("stored") : std::nullopt)
                << "try " << i - before;

        // The new token is filed under the purchase's user, user-42, although the answer names
        // u-9. That identifier goes to the separate user identifier store checked below.
        EXPECT_EQ(store.get<Auth>(Persistence::authentication),
                  (Auth{.userIdentifier = "user-42", .authToken = "tok-2"}));
        EXPECT_EQ(storedCheckoutToken(), "ct-9");
        EXPECT_EQ(store.get<bool>(Persistence::deviceTrusted), true);
        EXPECT_EQ(UserIdentifier::shared().persistence().get<std::optional<std::string>>(
                      Persistence::userIdentifier),
                  std::optional<std::string>("u-9"));

        // A further load shows that the stored values are put to use: both tokens from the last
        // answer go out as headers.
        content(*view).load();
        settle(*view);
        ASSERT_FALSE(widgetRequests().empty());
        const auto next = widgetRequests().back();
        EXPECT_EQ(platform::net::headerValue(next.headers, "Checkout-Token"), "ct-9");
        EXPECT_EQ(platform::net::headerValue(next.headers, "Auth-Token"), "tok-2");

        // The next case starts without the token of this one.
        detail::FacadeAccess::core()->client()->httpClient().remove("Auth-Token");
        view->removeFromSuperview();
    }
}

TEST_F(PaymentViewTest, ATapRecordsTheWidgetsStepBeforeTheHostHearsAndLaterSheetsStartThere) {
    server().on("POST", kWidgetsPath,
                widgetsAnswer(R"("generics":[)" + widget("Edit", 1, "profile/edit") + "," +
                              widget("Plain", 2) + "]"));
    auto view = placeView();
    view->setup(viewDelegate_);
    settle(*view);
    // Two widgets have no separator between them, so index 0 is Edit and index 1 is Plain.
    const auto cells = content(*view).stackView()->arrangedSubviews();
    ASSERT_EQ(cells.size(), 2u);

    // Without a step only the click is logged.
    ASSERT_TRUE(driver_.tap(*cells[1]));
    EXPECT_EQ(detail::FacadeAccess::core()->next().module, Module::main);
    EXPECT_TRUE(viewDelegate_->nextSteps.empty());

    ASSERT_TRUE(driver_.tap(*cells[0]));
    EXPECT_EQ(viewDelegate_->nextSteps, std::vector<std::string_view>{"profile"})
        << "the step is the kit's next before the host hears of the tap";
    // The step "profile/edit" is split into the module profile and the endpoint edit.
    EXPECT_EQ(detail::FacadeAccess::core()->next().endpoint, "edit");

    // Clicks are listed in the order of the taps, so the plain widget comes first, without a next
    // step.
    const auto clicks = events_->all<WidgetCellClickedAnalyticsEvent>();
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_FALSE(clicks[0]->next);
    ASSERT_TRUE(clicks[1]->next);
    EXPECT_EQ(clicks[1]->next->module, Module::profile);

    // The second turn shows that opening a sheet does not use up the recorded step.
    for (const char* turn : {"first sheet", "second sheet"}) {
        SCOPED_TRACE(turn);
        auto sheet = makeSheet();
        present(sheet);
        ASSERT_EQ(navigator_->requests.size(), 1u);
        EXPECT_EQ(navigator_->requests[0].module, Module::profile);
        root_->dismiss(false);
        kit_.time().runUntilIdle();
    }
}

TEST_F(PaymentViewTest, AStepIsRecordedWithTheHostGoneAndNothingHappensWithTheViewGone) {
    // The two widgets lead to different modules, so a second tap that still worked would change
    // the next module from profile to welcome.
    server().on("POST", kWidgetsPath,
                widgetsAnswer(R"("generics":[)" + widget("Edit", 1, "profile/edit") + "," +
                              widget("Welcome", 2, "welcome") + "]"));
    auto view = placeView();
    view->setup(viewDelegate_);
    settle(*view);
    const auto cells = content(*view).stackView()->arrangedSubviews();
    ASSERT_EQ(cells.size(), 2u);

    // Drops the fixture's reference to play a host that has gone. The step must be recorded
    // without anyone to tell.
    viewDelegate_.reset();
    ASSERT_TRUE(driver_.tap(*cells[0]));
    EXPECT_EQ(detail::FacadeAccess::core()->next().module, Module::profile);

    std::weak_ptr<PaymentView> weakView = view;
    view->removeFromSuperview();
    view.reset();
    ASSERT_TRUE(weakView.expired());
    events_->events.clear();
    // The cell outlives the view only because the test holds it; it holds the view weakly.
    root_->view()->addSubview(cells[1]);
    driver_.tap(*cells[1]);
    EXPECT_EQ(detail::FacadeAccess::core()->next().module, Module::profile);
    EXPECT_TRUE(events_->events.empty());
}

TEST_F(PaymentViewTest, ASecondSetupReplacesTheViewModelAndTheHostsDelegate) {
    server().on("POST", kWidgetsPath,
                widgetsAnswer(R"("generics":[)" + widget("Edit", 1, "profile/edit") + "]"));
    auto view = placeView();
    view->setup(viewDelegate_);
    settle(*view);
    // A weak pointer, so that the test itself does not keep the earlier model alive.
    std::weak_ptr<PaymentViewModel> first = content(*view).viewModel();

    auto second = std::make_shared<RecordingViewDelegate>();
    view->setup(second);
    EXPECT_EQ(state(*view), "loading") << "a new load";
    EXPECT_TRUE(first.expired()) << "the earlier model is let go";
    EXPECT_EQ(content(*view).viewModel()->viewDelegate(), second);
    EXPECT_EQ(content(*view).viewModel()->core(), detail::FacadeAccess::core());
    settle(*view);

    // Uses at(0), which throws if no cell was drawn, where plain indexing would be undefined.
    ASSERT_TRUE(driver_.tap(*content(*view).stackView()->arrangedSubviews().at(0)));
    EXPECT_TRUE(viewDelegate_->nextSteps.empty());
    EXPECT_EQ(second->nextSteps, std::vector<std::string_view>{"profile"});
}

TEST_F(PaymentViewTest, TheCoreKeepsTheLastPaymentViewSetUpWithoutKeepingItAlive) {
    // The default answer has no widgets but does carry the token ct-1, which the last check of
    // this test looks for.
    server().on("POST", kWidgetsPath, widgetsAnswer());
    const auto core = detail::FacadeAccess::core();
    EXPECT_EQ(core->view(), nullptr);
    auto first = placeView();
    first->setup(viewDelegate_);
    settle(*first);
    EXPECT_EQ(core->view(), first);

    // Only this answer carries that user identifier, which is stored whoever asked.
    server().on("POST", kWidgetsPath,
                Answer{.body = envelope(R"({"checkoutToken":"ct-2","userId":"u-2"})")});
    auto second = placeView();
    second->setup(viewDelegate_);
    EXPECT_EQ(core->view(), second);
    std::weak_ptr<PaymentView> weakSecond = second;
    second->removeFromSuperview();
    second.reset();
    // The view goes away although its load has not been handled yet, so a pending request does not
    // keep it alive.
    EXPECT_TRUE(weakSecond.expired());
    EXPECT_EQ(core->view(), nullptr);

    // The user identifier is stored even without a view, so its arrival marks the moment when the
    // late answer has been handled. Without this wait the checks below could pass too early.
    ASSERT_TRUE(kit_.waitFor([&] {
        return UserIdentifier::shared().persistence().get<std::optional<std::string>>(
                   Persistence::userIdentifier) == std::optional<std::string>("u-2");
    }));
    kit_.time().runUntilIdle();
    EXPECT_EQ(initialized().size(), 1u) << "the answer for the released view is not logged";
    EXPECT_EQ(storedCheckoutToken(), "ct-1") << "nor kept by its released model";
}

TEST_F(PaymentViewTest, ReleasingASheetReloadsThePaymentViewSetUpLastAndNeverAReleasedOne) {
    server().on("POST", kWidgetsPath, widgetsAnswer(R"("generics":[)" + widget("A", 1) + "]"));
    auto earlier = placeView();
    earlier->setup(viewDelegate_);
    auto last = placeView();
    last->setup(viewDelegate_);
    // Both loads must be finished before the count is taken, or a late one would look like a
    // reload.
    settle(*earlier);
    settle(*last);
    const auto sent = widgetRequests().size();

    auto sheet = makeSheet();
    present(sheet);
    root_->dismiss(false);
    kit_.time().runUntilIdle();
    // Dismissing the sheet changes nothing yet. The reload starts when the last reference to the
    // sheet is dropped.
    EXPECT_EQ(state(*last), "updated");
    sheet.reset();
    EXPECT_EQ(state(*last), "loading") << "at once";
    // Entering the loading state also empties the widget stack, so old rows do not linger under
    // the new load.
    EXPECT_TRUE(rows(*last).empty());
    EXPECT_EQ(state(*earlier), "updated");
    settle(*last);
    EXPECT_EQ(rows(*last), std::vector<std::string>{"A"});
    EXPECT_EQ(widgetRequests().size(), sent + 1);

    std::weak_ptr<PaymentView> weakLast = last;
    // Watches the model as well: the view is its owner, so both must go together.
    std::weak_ptr<PaymentViewModel> weakModel = content(*last).viewModel();
    last->removeFromSuperview();
    last.reset();
    EXPECT_TRUE(weakLast.expired());
    EXPECT_TRUE(weakModel.expired());
    sheet = makeSheet();
    present(sheet);
    root_->dismiss(false);
    kit_.time().runUntilIdle();
    sheet.reset();
    // Gives an unwanted reload the chance to be sent before the requests are counted.
    kit_.time().runUntilIdle();
    EXPECT_EQ(widgetRequests().size(), sent + 1) << "the released view is not reloaded";
    EXPECT_EQ(state(*earlier), "updated") << "nor is one set up before it";
}

TEST_F(PaymentViewTest, ADesignTimePreviewShowsSamplesWithoutLoading) {
    auto view = placeView();
    view->prepareForInterfaceBuilder();
    EXPECT_FALSE(content(*view).stackView()->arrangedSubviews().empty());
    // The samples are drawn straight into the stack without a view model, so there is nothing that
    // could load.
    EXPECT_EQ(content(*view).viewModel(), nullptr);
    kit_.time().runUntilIdle();
    EXPECT_TRUE(widgetRequests().empty());
}

} // namespace
} // namespace tessaline::flowtest
