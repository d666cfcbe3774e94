/*
 * Exercises the checkout summary view in its full and reduced layouts by rendering states into it
 * and checking the visible result. Each test fills a fake data source, calls render() with one or
 * more states, then reads the view tree, the recorded delegate and host calls, or the layout
 * constraints. The main fixture owns the source, delegate and host and puts the newest view on a
 * 375×667 window, so that taps sent by the driver reach it. Delayed effects run on a test clock
 * that is advanced by hand. The last fixture builds its views itself, because spacings depend on a
 * screen size that must be set before the views exist.
 */
#include <gtest/gtest.h>

#include "platform/ui/UITestSupport.hpp"
#include "support/DumpPart.hpp"

#include "flow/base/SlidableViewController.hpp"
#include "flow/navigation/Coordinator.hpp"
#include "screens/pay/FinalizeView.hpp"
#include "ui/generated/Localization.hpp"
#include "ui/style/Margin.hpp"
#include "ui/style/Palette.hpp"

#include <tessaline/testing/UIDriver.hpp>

#include <tessaline/platform/ui/Screen.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessaline {
namespace {

using platform::ui::LayoutAttribute;
using platform::ui::LayoutRelation;
using platform::ui::View;
using platform::ui::ViewController;

using testsupport::joined;

/// "module/endpoint", for comparing the steps that were handed on.
std::string describe(const Step& step) {
    // A step without an endpoint keeps the slash and ends in it, so it can't be mistaken for a
    // step whose endpoint is set.
    return std::string(toString(step.module)) + "/" + step.endpoint.value_or("");
}

// The expired flag is set by hand and not worked out from 03/2027, so the tests give the same
// result whatever the current date is.
Card card(bool expired) {
    return Card{.identifier = "card-1",
                .holderName = "ANA SOUZA",
                .expirationMonth = 3,
                .expirationYear = 2027,
                .lastFourDigits = "4242",
                .brand = CardBrand::visa,
                .type = "credit",
                .expired = expired};
}

// Passing std::nullopt gives a summary with no card chosen, while leaving the argument out gives a
// valid card. The second installment is the selected one, so a drawn summary must read "3x R$
// 20,00" and not the first option's "1x R$ 60,00". The offer "Sem Juros" is expected on screen in
// lower case after that text.
FinalizeInfo summary(std::optional<Card> selected = card(false)) {
    return FinalizeInfo{
        .items = {{"Camiseta", "R$ 50,00"}, {"Frete", "R$ 10,00"}},
        .totalAmount = "R$ 60,00",
        .revenue = std::nullopt,
        .installments = {{.identifier = 1, .text = "1x R$ 60,00", .number = 1, .selected = false},
                         {.identifier = 3, .text = "3x R$ 20,00", .number = 3, .selected = true}},
        .installmentOffer = "Sem Juros",
        .selectedCard = std::move(selected),
    };
}

// Hands the view whatever its two public fields hold at the moment of the call. Tests change the
// fields between renders, and whether the new values appear shows if the view read its source
// again.
class Source : public FinalizeViewDataSource {
public:
    std::string firstName() const override { return name; }
    std::optional<FinalizeInfo> info() const override { return summary; }

    std::string name = "Ana";
    // Empty until a test fills it, which is how the empty state is reached. Inside this class the
    // name hides the free function summary(), so info() returns this field.
    std::optional<FinalizeInfo> summary;
};

// Turns each delegate callback into a short string in one shared list, so a test can check which
// callbacks came, how often and in what order. The card's identifier and the step are part of the
// string, which also proves that the right argument was passed.
class RecordingDelegate : public FinalizeViewDelegate {
public:
    void userDidTouch(const Card& card) override { calls.push_back("card " + card.identifier); }
    void userWantsToAddNewCard() override { calls.push_back("addCard"); }
    void emptyStateViewButtonTouched(const EmptyStateMode& /*mode*/) override {
        calls.push_back("emptyState");
    }
    void userDidTouchInstallment() override { calls.push_back("installment"); }
    void userDidSelectNotMeButton() override { calls.push_back("notMe"); }
    void userDidTouchPurchaseButton() override { calls.push_back("purchase"); }
    void navigate(const Step& next) override { calls.push_back("navigate " + describe(next)); }

    // Grows until a test clears it. Tests that loop over cases with the same delegate must clear
    // it between cases or they would see the earlier entries.
    std::vector<std::string> calls;
};

/// The controller that shows the view and takes the steps it routes.
class BaseHost : public ViewController, public Navigatable {
public:
    // The suffix records the animated flag, so an expectation ending in " animated" fails if the
    // step is handed on without animation.
    void next(const Step& step, bool animated) override {
        steps.push_back(describe(step) + (animated ? " animated" : ""));
    }
    // The remaining navigation operations are needed to make the class concrete and leave no
    // trace, so the steps list holds next() calls alone.
    void back() override {}
    void finish() override {}
    void abort(ErrorPtr /*error*/) override {}
    void push(const Presentable& /*presentable*/, bool /*animated*/) override {}
    void present(const Presentable& /*presentable*/, bool /*animated*/,
                 std::function<void()> /*completion*/) override {}

    std::vector<std::string> steps;
};
using Host = uitest::Recording<BaseHost>;

/// The purchase button's face: its status (image and message) or "normal", and whether it
/// takes touches.
std::string face(const Button& button) {
    // The status view covers the normal title, so its being hidden is what counts as the normal
    // face. The result doesn't include isEnabled(), which the tests check separately from touch
    // handling.
    const auto& status = *button.statusView();
    std::string text = "normal";
    if (!status.isHidden()) {
        // While submitting, the result is: icoButtonLoading "Processando pagamento…", touches off.
        // The name comes from the image inside the loading part, which also carries the success
        // and error icons, and a missing image reads "(none)".
        const auto& image = status.loading()->imageView()->image();
        text = (image ? image->name() : "(none)") + " \"" + status.messageLabel()->text() + "\"";
    }
    return text + (button.isUserInteractionEnabled() ? "" : ", touches off");
}

/// Which of the three full-view states shows.
std::string shown(const FinalizeView& view) {
    const std::vector<std::pair<std::string, const View*>> parts = {
        {"loading", view.loadingView().get()},
        {"empty", view.emptyStateView().get()},
        {"summary", view.scrollView().get()},
    };
    std::string text;
    // Every visible part is added, separated by spaces. Two parts showing at once would give
    // "loading summary", so comparing with a single name also proves that the other two are
    // hidden.
    for (const auto& [name, part] : parts)
        if (!part->isHidden())
            text += (text.empty() ? "" : " ") + name;
    return text;
}

/// A view of either layout as the host's root view on a 375×667 screen, with a recording data
/// source, delegate and host.
class FinalizeViewTest : public uitest::UITest {
protected:
    // The bounds are set before a test makes its view, since the spacings follow from the screen
    // size.
    FinalizeViewTest() { platform::ui::Screen::main().setBounds({0, 0, 375, 667}); }
    // The spacings are kept between uses, so they are dropped here to stop this screen's values
    // from reaching a test that uses another size.
    ~FinalizeViewTest() override { Margin::resetForTesting(); }

    // Builds one layout, wires it to the fixture's objects and puts it on screen. Calling it again
    // in the same test replaces the view on the window but keeps the same delegate, host and log,
    // along with what they have recorded.
    template <class Layout> std::shared_ptr<Layout> make();

    std::shared_ptr<FinalizeView> full() { return make<FinalizeViewFull>(); }
    std::shared_ptr<FinalizeView> reduced() { return make<FinalizeViewReduced>(); }

    std::string dump(const std::string& type) {
        return testsupport::dumpPart(driver_.dump(), type);
    }

    // The fixture keeps the strong references here. The view doesn't keep its delegate or host
    // alive, so dropping these members is how a test makes a collaborator disappear.
    std::shared_ptr<Source> source_ = std::make_shared<Source>();
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<uitest::Log> log_ = std::make_shared<uitest::Log>();
    std::shared_ptr<Host> host_ = std::make_shared<Host>("host", log_);
    testing::UIDriver driver_;
};

template <class Layout> std::shared_ptr<Layout> FinalizeViewTest::make() {
    std::shared_ptr<Layout> view;
    // The choice must be made at compile time because the two create() functions take different
    // arguments: the full layout also needs the host, through which it routes and to which it adds
    // child screens.
    if constexpr (std::is_same_v<Layout, FinalizeViewFull>)
        view = FinalizeViewFull::create(source_, host_);
    else
        view = FinalizeViewReduced::create(source_);
    view->setDelegate(delegate_);
    // The host shows the newest view on the window.
    auto& application = platform::ui::Application::shared();
    // Taking the host off the window first means the view is swapped while the host is off screen.
    // Setting the root again afterwards brings the host back with the new view.
    application.setRootViewController(nullptr);
    host_->setView(view);
    application.setRootViewController(host_);
    return view;
}

// Compares the whole drawn column as an indented tree, so an extra, missing or reordered view
// fails the test as well as a wrong text. Localized texts are looked up, while values that come
// from the source are written out: month 3 of 2027 must appear as "03/2027", and the selected
// installment with its offer as "3x R$ 20,00 sem juros".
TEST_F(FinalizeViewTest, TheSummaryGreetsTheBuyerAndShowsTheOrderTheOptionAndTheCard) {
    auto view = full();
    source_->summary = summary();
    view->render(FinalizeViewState::updating());

    EXPECT_EQ(shown(*view), "summary");
    EXPECT_EQ(view->userHeader()->nameLabel()->text(), "Olá, Ana!");
    EXPECT_EQ(dump("StackView"),
              joined({
                  "StackView",
                  "  FinalizeUserHeader",
                  "    Label \"Olá, Ana!\"",
                  "    Button \"" + Localization::finalizeUserHeaderDetailButton() + "\"",
                  "  FinalizeOrderInfo",
                  "    View",
                  "    StackView",
                  "      View",
                  "        Label \"" + Localization::finalizeOrderCellTotalAmount() + "\"",
                  "        Label \"R$ 60,00\"",
                  "      View",
                  "        Button \"" + Localization::finalizeOrderCellDetails() + "\"",
                  "  FinalizeInstallment",
                  "    View",
                  "      StackView",
                  "        Label \"" + Localization::finalizeInstallmentCellHeader() + "\"",
                  "        Label \"3x R$ 20,00 sem juros\"",
                  "      ImageView [image=icoArrowRight]",
                  "  FinalizeCard",
                  "    CardView",
                  "      StackView",
                  "        ImageView [image=whiteCartaoBandeiraVisa]",
                  "        StackView",
                  "          Label \"" + Localization::cardViewNumber("4242") + "\"",
                  "          Label \"" + Localization::cardViewExpirationDate("03/2027") + "\"",
                  "        Label \"Trocar\"",
              }));
    EXPECT_EQ(view->button()->title(platform::ui::ControlState::normal), "Pagar");
}

TEST_F(FinalizeViewTest, ThePurchaseButtonIsEnabledOnlyWithASelectedCardThatHasNotExpired) {
    struct Case {
        const char* name;
        std::optional<Card> selected;
        bool enabled;
    };
    // One view serves all the cases. The valid card in the third case follows a disabled button,
    // so a drawing that could switch the button off but not on again would fail there.
    auto view = reduced();
    // In turn on one view, so that each drawing must set the button both ways.
    for (const auto& c : std::vector<Case>{
             {"a valid card", card(false), true},
             {"no card", std::nullopt, false},
             {"a valid card again", card(false), true},
             {"an expired card", card(true), false},
         }) {
        SCOPED_TRACE(c.name);
        source_->summary = summary(c.selected);
        view->render(FinalizeViewState::updating());
        EXPECT_EQ(view->button()->isEnabled(), c.enabled);
        // The card component must lose its card when the summary has none, instead of keeping the
        // one drawn in the previous case.
        EXPECT_EQ(view->cardView()->cardView()->card().has_value(), c.selected.has_value());
        EXPECT_EQ(view->cardView()->cardView()->actionButton()->text(), "Trocar")
            << "the action reads the same with or without a card";
    }
}

// Runs each state that draws the summary or falls back from an error against a source with nothing
// to show. They must all end in the empty state, whether the source is present without a summary
// or no longer exists.
TEST_F(FinalizeViewTest, WithoutASummaryEveryDrawingOfItShowsTheEmptyStateWithItsButton) {
    struct Case {
        const char* name;
        FinalizeViewState state;
        bool sourceGone;
    };
    for (const auto& c : std::vector<Case>{
             {"updating", FinalizeViewState::updating(), false},
             {"an error", FinalizeViewState::error(nullptr), false},
             {"logout succeeded", FinalizeViewState::logoutSucceeded(), false},
             {"logout failed", FinalizeViewState::logoutError(), false},
             {"updating, the data source gone", FinalizeViewState::updating(), true},
             {"an error, the data source gone", FinalizeViewState::error(nullptr), true},
         }) {
        SCOPED_TRACE(c.name);
        source_ = std::make_shared<Source>();
        auto view = full();
        // The source can go only after full() has passed it to the view. Resetting it earlier
        // would hand the view a null source from the start, which is a different case.
        if (c.sourceGone)
            source_.reset();
        // Starts from the loading view, so the next state has to hide it as well as show the empty
        // state.
        view->render(FinalizeViewState::fetching());
        view->render(c.state);

        EXPECT_EQ(shown(*view), "empty");
        // The title and button texts are read back from the view, so for those two the tree checks
        // their place. The icon and the message are fixed expectations.
        EXPECT_EQ(dump("EmptyStateView"),
                  joined({
                      "EmptyStateView",
                      "  StackView",
                      "    ImageView [image=icoNaoCarregou]",
                      "    Label \"" + view->emptyStateView()->title()->text() + "\"",
                      "    Label \"Não conseguimos carregar as informações da sua compra.\"",
                      "    Button \"" +
                          view->emptyStateView()->button()->currentTitle().value_or("") + "\"",
                  }));
        ASSERT_TRUE(driver_.tap(*view->emptyStateView()->button()));
        EXPECT_EQ(delegate_->calls, std::vector<std::string>{"emptyState"});
        // The delegate is shared by all the cases, so without this the second one would find two
        // entries.
        delegate_->calls.clear();
    }
}

TEST_F(FinalizeViewTest, FetchingAndLogingOutCoverEverythingWithTheLoadingView) {
    for (const auto& state : {FinalizeViewState::fetching(), FinalizeViewState::logingOut()}) {
        SCOPED_TRACE(state.index());
        auto view = reduced();
        source_->summary = summary();
        // A summary is drawn first, so the loading view has to replace something that is already
        // visible.
        view->render(FinalizeViewState::updating());
        view->render(state);
        EXPECT_EQ(shown(*view), "loading");
        const auto& status = *view->loadingView()->statusView();
        EXPECT_FALSE(status.isHidden());
        EXPECT_EQ(status.messageLabel()->text(), status.loadingMessage());
        // One animation on the image's layer shows that the indicator is turning, and that it was
        // started once and not stacked.
        EXPECT_EQ(status.loading()->imageView()->layer().animations().size(), 1u);
    }
}

// When a summary is already drawn, an error must return to it without reading the source again.
// The source is changed just before the error, so any redraw would be visible in the name, the
// button and the card.
TEST_F(FinalizeViewTest, AnErrorOverASummaryKeepsItAsItWasAndGivesTheButtonBack) {
    for (const auto& state :
         {FinalizeViewState::error(nullptr), FinalizeViewState::logoutError()}) {
        SCOPED_TRACE(state.index());
        // The previous case leaves the name "Bia" and a summary without a card in the source, so
        // each case starts with a new one.
        source_ = std::make_shared<Source>();
        auto view = full();
        source_->summary = summary();
        view->render(FinalizeViewState::updating());
        // Submitting puts the button in its loading face, and fetching then covers the summary.
        // The error has to undo both: show the summary again and return the button to normal.
        view->render(FinalizeViewState::submitting());
        view->render(FinalizeViewState::fetching());
        // A redraw would greet "Bia", disable the button and empty the card view. The checks below
        // expect the opposite of all three.
        source_->name = "Bia";
        source_->summary = summary(std::nullopt);

        view->render(state);
        EXPECT_EQ(shown(*view), "summary");
        EXPECT_EQ(face(*view->button()), "normal");
        EXPECT_EQ(view->userHeader()->nameLabel()->text(), "Olá, Ana!") << "nothing is redrawn";
        EXPECT_TRUE(view->button()->isEnabled());
        EXPECT_TRUE(view->cardView()->cardView()->card().has_value());
    }
}

TEST_F(FinalizeViewTest, SubmittingShowsTheButtonLoadingAndTakesNoPurchaseTap) {
    auto view = reduced();
    source_->summary = summary();
    view->render(FinalizeViewState::updating());
    // This first tap proves that the button does reach the delegate, so the missing second entry
    // below can be put down to the submitting state.
    ASSERT_TRUE(driver_.tap(*view->button()));
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"purchase"});

    view->render(FinalizeViewState::submitting());
    EXPECT_EQ(face(*view->button()), "icoButtonLoading \"Processando pagamento…\", touches off");
    // The result of the tap is ignored, because what matters is that the list still holds the one
    // purchase from before.
    driver_.tap(*view->button());
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"purchase"});
}

// The success face stays for good, while its completion runs once at 0.5 seconds. The case without
// a completion checks that the same delay passes harmlessly when there is nothing to call.
TEST_F(FinalizeViewTest, ASuccessIsKeptAndRunsItsCompletionHalfASecondLater) {
    const std::string success = "icoButtonSuccess \"\", touches off";
    for (const bool withCompletion : {true, false}) {
        SCOPED_TRACE(withCompletion ? "with a completion" : "without one");
        auto view = full();
        source_->summary = summary();
        view->render(FinalizeViewState::updating());
        view->render(FinalizeViewState::submitting());
        // Captured by reference in the completion, so the clock must pass the half second while
        // this variable still exists. The advances below do that within the same iteration.
        int completions = 0;
        view->render(FinalizeViewState::submitSucceeded(
            withCompletion ? FinalizeViewState::Completion([&] { ++completions; }) : nullptr));
        EXPECT_EQ(face(*view->button()), success);

        // Stopping at 0.49 and then adding 0.01 pins the delay to 0.5 seconds from both sides: not
        // yet run before it, run exactly at it.
        time_.advance(0.49);
        EXPECT_EQ(completions, 0);
        time_.advance(0.01);
        EXPECT_EQ(completions, withCompletion ? 1 : 0);
        // Goes well beyond the 1 second after which an error would free the button, to show that a
        // success has no such reset and that the completion doesn't run again.
        time_.advance(2);
        view->render(FinalizeViewState::updating());
        EXPECT_EQ(face(*view->button()), success) << "neither time nor a summary clears it";
        EXPECT_EQ(completions, withCompletion ? 1 : 0);
    }
}

// Two delays follow each other: the completion runs at 0.5 seconds with the message still showing,
// and the button returns to normal at 1 second. A missing message falls back to the general text
// in the second case.
TEST_F(FinalizeViewTest, AnErrorShowsItsMessageRunsTheCompletionAndFreesTheButtonAfterIt) {
    struct Case {
        std::optional<std::string> message;
        std::string shown;
    };
    for (const auto& c : std::vector<Case>{
             {"Saldo insuficiente", "errorButton \"Saldo insuficiente\""},
             {std::nullopt, "errorButton \"Não foi possível concluir o pagamento.\""},
         }) {
        SCOPED_TRACE(c.shown);
        auto view = reduced();
        source_->summary = summary();
        view->render(FinalizeViewState::updating());
        view->render(FinalizeViewState::submitting());
        int completions = 0;
        view->render(FinalizeViewState::submitError(c.message, [&] { ++completions; }));
        EXPECT_EQ(face(*view->button()), c.shown + ", touches off");

        time_.advance(0.49);
        EXPECT_EQ(completions, 0);
        time_.advance(0.01);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(face(*view->button()), c.shown + ", touches off");
        // The clock now stands at 0.99 seconds, so the message must still be there. The last 0.01
        // reaches 1 second and clears it.
        time_.advance(0.49);
        EXPECT_EQ(face(*view->button()), c.shown + ", touches off");
        time_.advance(0.01);
        EXPECT_EQ(face(*view->button()), "normal");
        EXPECT_EQ(completions, 1);
    }
}

// Whoever submitted the payment relies on the completion to go on, so it must not depend on the
// view's life. Two are left waiting, which also shows that a later state doesn't cancel the
// completion of an earlier one.
TEST_F(FinalizeViewTest, TheCompletionRunsEvenWhenTheViewHasGone) {
    // Declared outside the inner block because the completions write to it after the view has been
    // destroyed.
    int completions = 0;
    std::weak_ptr<FinalizeView> gone;
    {
        auto view = full();
        gone = view;
        view->render(FinalizeViewState::submitError(std::nullopt, [&] { ++completions; }));
        view->render(FinalizeViewState::submitSucceeded([&] { ++completions; }));
        // The window's root and the host's view are the other holders of the view. Both are
        // released so that the end of the block destroys it.
        platform::ui::Application::shared().setRootViewController(nullptr);
        host_->setView(nullptr);
    }
    // Stops the test here if something still owns the view, since the count below would then prove
    // nothing about a view that has gone.
    ASSERT_TRUE(gone.expired());
    time_.advance(1);
    EXPECT_EQ(completions, 2);
}

// The two layouts hand a step to different receivers, and each half also checks that the other
// receiver got nothing. The delegate is set on both views, so the full one bypasses it by choice
// and not for want of one.
TEST_F(FinalizeViewTest, RoutingGoesThroughTheHostInFullAndTheDelegateInReduced) {
    const Step step(Module::installments);
    auto view = full();
    view->render(FinalizeViewState::routing(step));
    EXPECT_EQ(host_->steps, std::vector<std::string>{describe(step) + " animated"});
    EXPECT_TRUE(delegate_->calls.empty());

    host_->steps.clear();
    view = reduced();
    view->render(FinalizeViewState::routing(step));
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"navigate " + describe(step)});
    EXPECT_TRUE(host_->steps.empty());
}

TEST_F(FinalizeViewTest, RoutingWithTheHostOrTheDelegateGoneDoesNothing) {
    const Step step(Module::installments);
    // The host is a temporary that dies at the end of this statement. The null viewController()
    // below confirms that the view didn't keep it alive.
    auto view = FinalizeViewFull::create(source_, std::make_shared<Host>("gone", log_));
    view->render(FinalizeViewState::routing(step));
    EXPECT_EQ(view->viewController(), nullptr);

    // A host that cannot route takes nothing either.
    auto plain = std::make_shared<ViewController>();
    view = FinalizeViewFull::create(source_, plain);
    view->render(FinalizeViewState::routing(step));

    auto reducedView = FinalizeViewReduced::create(source_);
    // The delegate has no other owner, so it is gone before the render, as the null delegate()
    // shows.
    reducedView->setDelegate(std::make_shared<RecordingDelegate>());
    reducedView->render(FinalizeViewState::routing(step));
    EXPECT_EQ(reducedView->delegate(), nullptr);

    EXPECT_TRUE(host_->steps.empty());
    EXPECT_TRUE(delegate_->calls.empty());
}

/// Records the renderer operations a state reaches.
class RecordingRenderer : public FinalizeViewRenderer {
public:
    void renderFetching() override { calls.push_back("fetching"); }
    void renderUpdating(const std::optional<Presentable>& content) override {
        calls.push_back(content ? "updating with content" : "updating");
    }
    void renderError() override { calls.push_back("error"); }
    void renderSubmitting() override { calls.push_back("submitting"); }
    void renderSubmitSucceeded(std::function<void()> completion) override {
        calls.push_back(completion ? "submitSucceeded with completion" : "submitSucceeded");
    }
    void renderSubmitError(std::optional<std::string> message,
                           std::function<void()> completion) override {
        calls.push_back("submitError " + message.value_or("(none)") +
                        (completion ? " with completion" : ""));
    }
    void renderLogingOut() override { calls.push_back("logingOut"); }
    void renderLogoutSucceeded() override { calls.push_back("logoutSucceeded"); }
    void renderLogoutError() override { calls.push_back("logoutError"); }
    void renderRouting(const Step& next) override { calls.push_back("routing " + describe(next)); }

    std::vector<std::string> calls;
};

// Checks the dispatch from state to operation on its own, with no drawing involved. States with
// optional parts appear both with and without them, and the recorded order must match the order of
// the list.
TEST_F(FinalizeViewTest, EachStateReachesItsRendererOperationAndNothingWithoutARenderer) {
    auto view = reduced();
    auto renderer = std::make_shared<RecordingRenderer>();
    view->setRenderer(renderer);
    const Step step(Module::card, "list");
    auto content = ViewController::create();
    auto noop = [] {};
    const std::vector<FinalizeViewState> states = {
        FinalizeViewState::updating(),        FinalizeViewState::updating(Presentable(content)),
        FinalizeViewState::error(nullptr),    FinalizeViewState::submitSucceeded(noop),
        FinalizeViewState::submitSucceeded(), FinalizeViewState::submitError("Recusado", noop),
        FinalizeViewState::submitError(),     FinalizeViewState::routing(step),
        FinalizeViewState::fetching(),        FinalizeViewState::submitting(),
        FinalizeViewState::logingOut(),       FinalizeViewState::logoutSucceeded(),
        FinalizeViewState::logoutError(),
    };
    for (const auto& state : states)
        view->render(state);
    EXPECT_EQ(renderer->calls, (std::vector<std::string>{
                                   "updating",
                                   "updating with content",
                                   "error",
                                   "submitSucceeded with completion",
                                   "submitSucceeded",
                                   "submitError Recusado with completion",
                                   "submitError (none)",
                                   "routing " + describe(step),
                                   "fetching",
                                   "submitting",
                                   "logingOut",
                                   "logoutSucceeded",
                                   "logoutError",
                               }));

    // The view doesn't own its renderer, so dropping this last reference leaves it with none. The
    // same states are then rendered again and must change nothing.
    renderer.reset();
    const std::string before = driver_.dump();
    for (const auto& state : states)
        view->render(state);
    // Two seconds is longer than the 0.5 and 1 second delays used elsewhere, so a completion or
    // button reset scheduled by mistake would have shown itself by now.
    time_.advance(2);
    EXPECT_EQ(driver_.dump(), before);
    EXPECT_TRUE(delegate_->calls.empty());
}

// Content that wraps a screen opens inside the box below the button: the screen becomes the host's
// child, its view is pinned to the box, and the column scrolls there. A coordinator and a bare
// controller must lead to the same result, so both cases share the expectations.
TEST_F(FinalizeViewTest, AScreenOpenedFromTheFullSummaryIsShownInTheBoxAsTheHostsChild) {
    struct Case {
        const char* name;
        std::function<Presentable(std::shared_ptr<SlidableViewController>)> wrap;
    };
    for (const auto& c : std::vector<Case>{
             {"a coordinator's root controller",
              [](auto controller) {
                  return Presentable(Coordinator::create(std::nullopt, controller));
              }},
             {"a view controller", [](auto controller) { return Presentable(controller); }},
         }) {
        SCOPED_TRACE(c.name);
        auto view = std::static_pointer_cast<FinalizeViewFull>(full());
        // The first case leaves "Bia" in the shared source, so the name is put back before the
        // summary is drawn.
        source_->name = "Ana";
        source_->summary = summary();
        view->render(FinalizeViewState::updating());
        View& box = *view->extraContentView();
        EXPECT_EQ(box.layer().borderWidth(), 0);
        // The frame is given by hand so the scroll target has a known start. With the box at y =
        // 700, the expected offset is 700 less the very large vertical margin, which leaves that
        // gap above it.
        box.setFrame({24, 700, 327, 0});

        auto controller = std::make_shared<SlidableViewController>();
        // The height of 220 is what the box must take over as its height constraint. The width
        // plays no part, because the left and right edges are pinned to the box.
        controller->view()->setFrame({0, 0, 375, 220});
        // Changed after the summary was drawn, so the old greeting below proves that opening
        // content leaves the summary alone.
        source_->name = "Bia";
        view->render(FinalizeViewState::updating(c.wrap(controller)));

        EXPECT_EQ(host_->children(), std::vector<std::shared_ptr<ViewController>>{controller});
        EXPECT_EQ(controller->view()->superview(), &box);
        uitest::expectPins({
            {"top", *controller->view(), LayoutAttribute::top, &box, LayoutAttribute::top, 0},
            {"left", *controller->view(), LayoutAttribute::left, &box, LayoutAttribute::left, 0},
            {"bottom", *controller->view(), LayoutAttribute::bottom, &box, LayoutAttribute::bottom,
             0},
            {"right", *controller->view(), LayoutAttribute::right, &box, LayoutAttribute::right, 0},
            {"box height", box, LayoutAttribute::height, nullptr, LayoutAttribute::notAnAttribute,
             220},
        });
        EXPECT_EQ(box.layer().borderWidth(), 1);
        EXPECT_EQ(box.layer().borderColor(), Palette::lightGrey());
        EXPECT_EQ(box.layer().cornerRadius(), 5);
        EXPECT_EQ(view->scrollView()->contentOffset(),
                  (platform::ui::Point{0, 700 - Margin::FullScreen::verticalVeryLarge()}));
        EXPECT_TRUE(view->scrollView()->lastOffsetChangeAnimated());
        EXPECT_EQ(view->userHeader()->nameLabel()->text(), "Olá, Ana!")
            << "the summary is not redrawn";
        // The host is shared by both cases. Without this removal the second case would find two
        // children instead of one.
        controller->willMove(nullptr);
        controller->removeFromParent();
    }
}

// Adding content doesn't remove what was there: both screens stay as children, with the newer view
// last and so on top. The height follows the newest one, going from 300 to 120 even though the
// taller view is still in the box.
TEST_F(FinalizeViewTest, ANewerContentGoesOverTheEarlierOneAndTheBoxTakesItsHeight) {
    auto view = std::static_pointer_cast<FinalizeViewFull>(full());
    auto first = ViewController::create();
    first->view()->setFrame({0, 0, 375, 300});
    auto second = ViewController::create();
    second->view()->setFrame({0, 0, 375, 120});
    view->render(FinalizeViewState::updating(Presentable(first)));
    view->render(FinalizeViewState::updating(Presentable(second)));

    const View& box = *view->extraContentView();
    EXPECT_EQ(box.subviews(), (std::vector<platform::ui::ViewPtr>{first->view(), second->view()}));
    EXPECT_EQ(host_->children(), (std::vector<std::shared_ptr<ViewController>>{first, second}));
    EXPECT_EQ(uitest::constraintOn(box, LayoutAttribute::height, nullptr)->constant(), 120);
}

TEST_F(FinalizeViewTest, ContentJoinsTheHostOnceInTheContainmentOrder) {
    auto view = full();
    auto content = std::make_shared<uitest::Recording<ViewController>>("content", log_);
    content->view()->setFrame({0, 0, 375, 200});
    // Empties the log of what was recorded while the host was put on the window, so the comparison
    // below covers the content's own events alone.
    uitest::take(log_);
    view->render(FinalizeViewState::updating(Presentable(content)));
    // The host is on screen, so the content appears once its view is in the box.
    EXPECT_EQ(uitest::take(log_),
              (uitest::Log{"content.willMove(parent)", "content.viewWillAppear()",
                           "content.viewDidAppear()", "content.didMove(parent)"}));
    EXPECT_EQ(content->parent(), host_.get());
}

// Without a host there is no parent for the content, so its view must stay out of the box too. The
// height, the border and the animated scroll don't depend on the host and still happen.
TEST_F(FinalizeViewTest, WithTheHostGoneContentIsNotAddedButTheBoxStillTakesItsLook) {
    auto gone = std::make_shared<Host>("gone", log_);
    auto view = FinalizeViewFull::create(source_, gone);
    // Reset after create(), so the view was given a live host that then went away.
    gone.reset();
    auto content = ViewController::create();
    content->view()->setFrame({0, 0, 375, 200});
    view->render(FinalizeViewState::updating(Presentable(content)));

    const View& box = *view->extraContentView();
    EXPECT_TRUE(box.subviews().empty());
    EXPECT_EQ(content->parent(), nullptr);
    EXPECT_EQ(uitest::constraintOn(box, LayoutAttribute::height, nullptr)->constant(), 200);
    EXPECT_EQ(box.layer().borderWidth(), 1);
    EXPECT_TRUE(view->scrollView()->lastOffsetChangeAnimated());
}

// An empty Presentable is still a value in the optional, so the full layout has to look inside it
// and draw the summary when it finds no screen. The reduced layout draws the summary even when the
// content is a real controller. In both cases no child is added and nothing scrolls.
TEST_F(FinalizeViewTest, ContentThatIsNoScreenDrawsTheSummaryAndTheReducedLayoutIgnoresContent) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FinalizeView>()> make;
        std::optional<Presentable> content;
    };
    for (const auto& c : std::vector<Case>{
             {"full, an empty presentable", [&] { return full(); }, Presentable()},
             {"reduced, a view controller", [&] { return reduced(); },
              Presentable(ViewController::create())},
         }) {
        SCOPED_TRACE(c.name);
        auto view = c.make();
        source_->summary = summary();
        // Shows the loading view first, so the summary seen below must come from the update
        // itself.
        view->render(FinalizeViewState::fetching());
        view->render(FinalizeViewState::updating(c.content));
        EXPECT_EQ(shown(*view), "summary");
        EXPECT_EQ(view->userHeader()->nameLabel()->text(), "Olá, Ana!");
        EXPECT_TRUE(host_->children().empty());
        EXPECT_EQ(view->scrollView()->contentOffset(), (platform::ui::Point{0, 0}));
    }
}

// Setting the delegate on the view passes it to the header, card, installment and empty state
// components, and clearing it must clear all four. Leaving one behind would let taps still reach a
// delegate the owner has withdrawn.
TEST_F(FinalizeViewTest, TheDelegateReachesTheFourComponentsAndNoneClearsThem) {
    auto view = full();
    // Compares addresses only, so it serves both for the recording delegate and, with nullptr, for
    // the cleared state.
    auto expectDelegates = [&](const FinalizeViewDelegate* expected) {
        EXPECT_EQ(view->userHeader()->delegate().get(), expected);
        EXPECT_EQ(view->cardView()->cardView()->delegate().get(), expected);
        EXPECT_EQ(view->installmentView()->delegate().get(), expected);
        EXPECT_EQ(view->emptyStateView()->delegate().get(), expected);
    };
    expectDelegates(delegate_.get());

    source_->summary = summary();
    view->render(FinalizeViewState::updating());
    // The components need a drawn summary to be tapped. Each tap adds one entry, in the order of
    // the taps, and the purchase goes from the view's own button to the same delegate.
    ASSERT_TRUE(driver_.tap(*view->userHeader()->notYouButton()));
    ASSERT_TRUE(driver_.tap(*view->installmentView()->installmentView()));
    ASSERT_TRUE(driver_.tap(*view->cardView()->cardView()));
    ASSERT_TRUE(driver_.tap(*view->button()));
    EXPECT_EQ(delegate_->calls,
              (std::vector<std::string>{"notMe", "installment", "card card-1", "purchase"}));

    view->setDelegate({});
    expectDelegates(nullptr);
    EXPECT_EQ(view->delegate(), nullptr);
    delegate_->calls.clear();
    // The button is still enabled and on screen, so the tap is possible and the list stays empty
    // only because nobody is left to receive it.
    driver_.tap(*view->button());
    driver_.tap(*view->userHeader()->notYouButton());
    EXPECT_TRUE(delegate_->calls.empty());
}

/// Views made on a main screen the test sizes; the spacings are worked out anew for each.
class FinalizeViewLayoutTest : public uitest::UITest {
protected:
    void TearDown() override { Margin::resetForTesting(); }
};

// Both layouts share the column and the button's side and top pins, and differ in what closes the
// column at the bottom. The two screen sizes show which distances change with the size, 16 or 32
// at the sides, and which are fixed: 16 above the button, 32 above the box and 24 below it.
TEST_F(FinalizeViewLayoutTest, TheColumnEndsWithTheButtonWhenReducedAndWithTheBoxWhenFull) {
    struct SizeClass {
        const char* name;
        double width, height;
        double horizontal, largeBottom;
    };
    for (const auto& size : std::vector<SizeClass>{
             {"small", 320, 568, 16, 16},
             {"plus", 414, 736, 32, 32},
         }) {
        SCOPED_TRACE(size.name);
        // The reset and the new bounds must both come before the views are created. Otherwise the
        // second size would be laid out with the first one's spacings.
        Margin::resetForTesting();
        platform::ui::Screen::main().setBounds({0, 0, size.width, size.height});
        auto source = std::make_shared<Source>();
        auto host = std::make_shared<Host>("host", std::make_shared<uitest::Log>());
        auto reduced = FinalizeViewReduced::create(source);
        auto full = FinalizeViewFull::create(source, host);

        // The casts give both pointers the common base type, which the braced list needs to form a
        // single element type.
        for (const FinalizeView* view :
             {static_cast<FinalizeView*>(reduced.get()), static_cast<FinalizeView*>(full.get())}) {
            const View& stack = *view->contentStack();
            const View& content = *view->contentView();
            const View& button = *view->button();
            // The order matters for drawing: the scroll view is last and so in front, which is why
            // the view switches states by hiding parts.
            EXPECT_EQ(view->subviews(),
                      (std::vector<platform::ui::ViewPtr>{
                          view->loadingView(), view->emptyStateView(), view->scrollView()}));
            EXPECT_EQ(
                view->contentStack()->arrangedSubviews(),
                (std::vector<platform::ui::ViewPtr>{view->userHeader(), view->orderInfo(),
                                                    view->installmentView(), view->cardView()}));
            // Right edges take negative constants because they lie inside the edge they refer to.
            // On a column 320 wide, 16 and -16 leave the button 288 wide.
            uitest::expectPins({
                {"content width", content, LayoutAttribute::width, view->scrollView().get(),
                 LayoutAttribute::width, 0},
                {"stack top", stack, LayoutAttribute::top, &content, LayoutAttribute::top, 0},
                {"stack left", stack, LayoutAttribute::left, &content, LayoutAttribute::left, 0},
                {"stack right", stack, LayoutAttribute::right, &content, LayoutAttribute::right, 0},
                {"button top", button, LayoutAttribute::top, &stack, LayoutAttribute::bottom, 16},
                {"button left", button, LayoutAttribute::left, &stack, LayoutAttribute::left,
                 size.horizontal},
                {"button right", button, LayoutAttribute::right, &stack, LayoutAttribute::right,
                 -size.horizontal},
            });
        }

        auto buttonBottom = uitest::constraintOn(*reduced->button(), LayoutAttribute::bottom,
                                                 reduced->contentView().get());
        ASSERT_NE(buttonBottom, nullptr);
        // The content may extend further below the button but may not end closer to it than the
        // large bottom margin, for example 16 on the small screen.
        EXPECT_EQ(buttonBottom->relation(), LayoutRelation::lessThanOrEqual);
        EXPECT_EQ(buttonBottom->secondAttribute(), LayoutAttribute::bottom);
        EXPECT_EQ(buttonBottom->constant(), -size.largeBottom);
        EXPECT_EQ(buttonBottom->priority(), platform::ui::LayoutPriority::required);

        const View& box = *full->extraContentView();
        // A bottom pin left on the button would compete with the box for the end of the column,
        // and the content could not grow when the box opens.
        EXPECT_EQ(uitest::constraintOn(*full->button(), LayoutAttribute::bottom,
                                       full->contentView().get()),
                  nullptr)
            << "the box closes the full column instead of the button";
        // The box starts with height 0, so the content ends 32 + 0 + 24 = 56 below the button.
        // Opening a screen 220 high changes just the height constant and makes that 276.
        uitest::expectPins({
            {"box top", box, LayoutAttribute::top, full->button().get(), LayoutAttribute::bottom,
             32},
            {"box bottom", box, LayoutAttribute::bottom, full->contentView().get(),
             LayoutAttribute::bottom, -24},
            {"box left", box, LayoutAttribute::left, full->contentView().get(),
             LayoutAttribute::left, size.horizontal},
            {"box right", box, LayoutAttribute::right, full->contentView().get(),
             LayoutAttribute::right, -size.horizontal},
            {"box height", box, LayoutAttribute::height, nullptr, LayoutAttribute::notAnAttribute,
             0},
        });
    }
}

} // namespace
} // namespace tessaline
