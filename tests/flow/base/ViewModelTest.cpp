/*
 * Drives a screen view model over a scripted client and checks what becomes of each reply: handed
 * to the caller, followed as a navigation step, or reported as a failure. A submitted request
 * waits until the test plays a reply, so a test can change or release objects in between. Steps
 * the view model forwards go to a delegate that writes them to a shared log, which the tests read
 * to see whether the flow moved. The last test stands apart and checks the JSON body built from
 * form components.
 */
#include <gtest/gtest.h>

#include "support/ScreenTestSupport.hpp"

#include "foundation/networking/APIError.hpp"
#include "foundation/networking/HTTPError.hpp"
#include "screens/welcome/WelcomeRequest.hpp"
#include "ui/components/Component.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/net/URLError.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::screentest {
namespace {

using Payload = std::map<std::string, std::string>;
using platform::net::URLError;

// This link is read as a step to Module::validation. The second answer carries the same payload
// but yields no step.
constexpr const char* kAnswer = R"({"next":"zembriopague://validation/code","payload":{"a":"b"}})";
constexpr const char* kAnswerWithoutNext = R"({"payload":{"a":"b"}})";

/// Keeps what it hears in a log that outlives it.
class LoggingDelegate : public ViewModelDelegate {
public:
    // The log is shared rather than owned, so a test can drop the delegate and still see whether
    // anything was written.
    explicit LoggingDelegate(std::shared_ptr<std::vector<Step>> log) : log_(std::move(log)) {}
    void viewModelNavigateNext(const Step& next) override { log_->push_back(next); }

private:
    std::shared_ptr<std::vector<Step>> log_;
};

// Reduces steps to their modules, so a comparison ignores the rest of a step, such as its context.
std::vector<Module> modules(const std::vector<Step>& steps) {
    std::vector<Module> result;
    for (const auto& step : steps)
        result.push_back(step.module);
    return result;
}

class ViewModelTest : public ::testing::Test {
protected:
    // Gives a new view model on the same scripted client at each call, for the fixture and for the
    // cases that release theirs.
    std::shared_ptr<ScreenViewModel> makeViewModel() {
        return std::make_shared<ScreenViewModel>(Step(Module::welcome), server_.client,
                                                 defaultsStore(), purchase("user-1"));
    }

    // Members are built in this order and destroyed in reverse. viewModel_ has to come after
    // server_ and stores_, because its initializer calls makeViewModel(), and delegate_ after
    // log_, which it shares.
    testing::VirtualTime time_;
    testing::TemporaryStores stores_;
    ScriptedClient server_;
    std::shared_ptr<std::vector<Step>> log_ = std::make_shared<std::vector<Step>>();
    std::shared_ptr<LoggingDelegate> delegate_ = std::make_shared<LoggingDelegate>(log_);
    std::shared_ptr<ScreenViewModel> viewModel_ = makeViewModel();

    // The fixture holds delegate_ for the whole test. The view model does not keep its delegate
    // alive, as the release cases further down show.
    void SetUp() override { viewModel_->setDelegate(delegate_); }
};

TEST_F(ViewModelTest, TheFullFormHandsPayloadNextStepAndAContinuationThatTheScreenRuns) {
    std::optional<Payload> payload;
    // Preset to another module, so the check for validation can hold only if the handler replaced
    // the value.
    std::optional<Step> next = Step(Module::unknown);
    ViewModel::Continuation continuation;
    // Naming OnSuccess<Payload> selects the full form and the type that the answer's payload is
    // decoded into.
    viewModel_->submit(WelcomeRequest{}, ViewModel::OnSuccess<Payload>(
                                             [&](std::optional<Payload> p, std::optional<Step> n,
                                                 ViewModel::Continuation c) {
                                                 payload = std::move(p);
                                                 next = std::move(n);
                                                 continuation = std::move(c);
                                             }));
    // The handler has run by the time this returns, so the captured locals can be checked right
    // away.
    server_.answer(kAnswer);

    ASSERT_TRUE(continuation);
    EXPECT_EQ(payload, (Payload{{"a", "b"}}));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->module, Module::validation);
    EXPECT_TRUE(log_->empty()) << "the screen decides when the flow moves on";

    // The continuation takes the step as an argument, so the screen may pass on the answer's own
    // or, as below, a different one.
    continuation(next);
    EXPECT_EQ(modules(*log_), std::vector<Module>{Module::validation});

    // Another step than the answer's is forwarded as it is, context included.
    continuation(Step(Module::card, "list", {{"cardId", "7"}}));
    // Two, because validation is still in the log. The assertion stops the test before back()
    // could read an empty log.
    ASSERT_EQ(log_->size(), 2u);
    EXPECT_EQ(log_->back().module, Module::card);
    EXPECT_EQ(log_->back().context, (StepContext{{"cardId", "7"}}));

    // An empty step is accepted and moves nowhere.
    continuation(std::nullopt);
    EXPECT_EQ(log_->size(), 2u);
}

TEST_F(ViewModelTest, WithoutASuccessHandlerTheAnswersNextStepIsFollowedAtOnce) {
    // The empty function still names the payload type, but leaves the view model to follow the
    // step itself.
    viewModel_->submit(WelcomeRequest{}, ViewModel::OnSuccess<Payload>{});
    server_.answer(kAnswer);
    EXPECT_EQ(modules(*log_), std::vector<Module>{Module::validation});

    // An answer without a step leaves the screen as it is.
    viewModel_->submit(WelcomeRequest{}, ViewModel::OnSuccess<Payload>{});
    server_.answer(kAnswerWithoutNext);
    // The one entry is the validation step of the first answer, so the second added nothing.
    EXPECT_EQ(log_->size(), 1u);
}

TEST_F(ViewModelTest, TheFlowMovesOnOnlyWhileTheViewModelAndItsDelegateLive) {
    struct Case {
        const char* name;
        bool withHandler;
        bool releaseViewModel;
        bool releaseDelegate;
        bool neverSetDelegate;
    };
    // Three ways to cut the path to the log, each with and without a handler: the view model
    // released, the delegate released, the delegate never set. In each of the six the log has to
    // stay empty.
    const Case cases[] = {
        {"view model released, no handler", false, true, false, false},
        {"view model released, with handler", true, true, false, false},
        {"delegate released, no handler", false, false, true, false},
        {"delegate released, with handler", true, false, true, false},
        {"delegate never set, no handler", false, false, false, true},
        {"delegate never set, with handler", true, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own log, delegate and view model, because it may release the latter
        // two. The log is also held here and stays readable.
        auto log = std::make_shared<std::vector<Step>>();
        auto delegate = std::make_shared<LoggingDelegate>(log);
        auto viewModel = makeViewModel();
        if (!c.neverSetDelegate)
            viewModel->setDelegate(delegate);
        // Watches the view model without keeping it alive, which a second shared pointer would do.
        std::weak_ptr<ScreenViewModel> weakViewModel = viewModel;

        int handled = 0;
        // Stays empty in the cases without a handler, which submit() takes as having none.
        ViewModel::OnSuccess<Payload> onSuccess;
        if (c.withHandler)
            onSuccess = [&](std::optional<Payload> payload, std::optional<Step> next,
                            ViewModel::Continuation continuation) {
                ++handled;
                EXPECT_TRUE(payload);
                // Called even when the view model or its delegate is gone or was never set; it
                // then has to do nothing.
                continuation(next);
            };
        viewModel->submit(WelcomeRequest{}, onSuccess);
        // The releases fall between submit and answer, while the request is still waiting.
        if (c.releaseViewModel)
            viewModel.reset();
        if (c.releaseDelegate)
            delegate.reset();
        // Compared for equality, so it also fails if a view model the case did not release has
        // died.
        EXPECT_EQ(weakViewModel.expired(), c.releaseViewModel)
            << "a request in flight does not keep its view model";

        server_.answer(kAnswer);
        EXPECT_EQ(handled, c.withHandler ? 1 : 0) << "a handler runs whatever happened";
        EXPECT_TRUE(log->empty());
    }
}

TEST_F(ViewModelTest, TheShortFormProceedsToExactlyTheAnswersNextStep) {
    std::optional<Step> next;
    std::function<void()> proceed;
    // The short form leaves out the payload, and its second argument takes no step: unlike the
    // continuation, it can go only where the answer pointed.
    ViewModel::SuccessHandler handler = [&](std::optional<Step> n, std::function<void()> p) {
        next = std::move(n);
        proceed = std::move(p);
    };

    viewModel_->submit(WelcomeRequest{}, handler);
    server_.answer(kAnswer);
    ASSERT_TRUE(next && proceed);
    EXPECT_EQ(next->module, Module::validation);
    EXPECT_TRUE(log_->empty());
    proceed();
    EXPECT_EQ(modules(*log_), std::vector<Module>{Module::validation});

    // Clears both, so the second round cannot pass on values left over from the first.
    next.reset(), proceed = nullptr;
    viewModel_->submit(WelcomeRequest{}, handler);
    server_.answer(kAnswerWithoutNext);
    // The handler gets a callable proceed even when the answer names no step. Calling it leaves
    // the log at the one entry from the first round.
    ASSERT_TRUE(proceed);
    EXPECT_FALSE(next);
    proceed();
    EXPECT_EQ(log_->size(), 1u) << "no step, no move";
}

TEST_F(ViewModelTest, FailuresArriveUnchangedAndNothingElseHappens) {
    // Pairs a scripted reply with the text that describe() must make of the resulting error.
    struct Case {
        const char* name;
        Reply reply;
        std::string expected;
    };
    // Turns an error into text by its dynamic type, so one string checks type and content
    // together. A missing error reads "none" and an unexpected type "other ...", which makes a
    // mismatch readable. An APIError with the description "Código inválido" and a step to login
    // gives "APIError Código inválido next login".
    auto describe = [](const ErrorPtr& error) -> std::string {
        if (!error)
            return "none";
        if (const auto* api = dynamic_cast<const APIError*>(error.get()))
            return "APIError " + api->description() + " next " +
                   (api->next() ? std::string(toString(api->next()->module)) : "none");
        if (const auto* http = dynamic_cast<const HTTPError*>(error.get()))
            return "HTTPError " + http->description();
        if (dynamic_cast<const platform::json::DecodingError*>(error.get()))
            return "DecodingError";
        return "other " + error->description();
    };
    // One failure for each stage: a status of 400 whose body holds a message and a step, a request
    // that times out without a response, and a status of 200 whose body is not JSON.
    const Case cases[] = {
        {"server error",
         Reply::body(400, R"({"message":{"description":"Código inválido"},)"
                          R"("next":"zembriopague://login"})"),
         "APIError Código inválido next login"},
        {"transport error", Reply::urlError(URLError::Code::timedOut), "HTTPError timeout"},
        {"unreadable answer", Reply::body(200, "<html>"), "DecodingError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> failures;
        int successes = 0;
        // Both forms hand the failure over as it came.
        viewModel_->submit(
            WelcomeRequest{},
            ViewModel::OnSuccess<Payload>([&](std::optional<Payload>, std::optional<Step>,
                                              ViewModel::Continuation) { ++successes; }),
            [&](ErrorPtr error) { failures.push_back(describe(error)); });
        // Replies to the full form before the short form is submitted, so just one request waits
        // at a time.
        server_.reply(c.reply);
        viewModel_->submit(WelcomeRequest{},
                           ViewModel::SuccessHandler(
                               [&](std::optional<Step>, std::function<void()>) { ++successes; }),
                           [&](ErrorPtr error) { failures.push_back(describe(error)); });
        server_.reply(c.reply);
        // Without a failure handler nothing at all happens.
        viewModel_->submit(WelcomeRequest{}, ViewModel::OnSuccess<Payload>{});
        server_.reply(c.reply);

        // Two equal entries, one from each form. The third submit had no failure handler and adds
        // none.
        EXPECT_EQ(failures, std::vector<std::string>(2, c.expected));
        EXPECT_EQ(successes, 0);
        EXPECT_TRUE(log_->empty()) << "a server error's step is the screen's business";
    }
}

TEST_F(ViewModelTest, EachSubmitSendsItsOwnRequestAndGetsItsOwnOutcome) {
    int outcomes = 0;
    auto count = ViewModel::OnSuccess<Payload>(
        [&](std::optional<Payload>, std::optional<Step>, ViewModel::Continuation) { ++outcomes; });
    viewModel_->submit(WelcomeRequest{}, count);
    viewModel_->submit(WelcomeRequest{}, count);
    // Both requests wait side by side: the second neither replaced the first nor was merged with
    // it. Each answer below then settles one, which brings the count to 2.
    EXPECT_EQ(server_.session->waiting(), 2u);
    server_.answer(kAnswer);
    server_.answer(kAnswer);
    EXPECT_EQ(outcomes, 2);
    EXPECT_EQ(server_.session->requests().at(0).url.absoluteString(),
              "http://127.0.0.1/api/v1/login/pin");
}

// An empty optional makes a component without a value, which createParam() leaves out of the body.
ComponentPtr component(std::string identifier, std::optional<std::string> value) {
    auto made = Component::create(std::move(identifier));
    made->setValue(std::move(value));
    // Marked valid, so the cases differ only in identifiers and values.
    made->setIsValid(true);
    return made;
}

TEST(ViewModelCreateParamTest, TheBodyHoldsEachValueUnderItsIdentifierTheLaterOfEqualOnesWinning) {
    struct Case {
        const char* name;
        std::vector<ComponentPtr> components;
        const char* body;
    };
    // The components are taken in order. With cpf "111", name "Ana" and cpf "222", the second cpf
    // overwrites the first and the body holds "222". With cpf "111" followed by a cpf without
    // value, the later one is skipped instead of erasing, so "111" remains.
    for (const auto& c : std::vector<Case>{
             {"no components", {}, "{}"},
             {"no values yet", {component("name", {}), component("cpf", {})}, "{}"},
             {"values as they stand",
              {component("name", "Ana Souza"), component("email", {}),
               component("cpf", "52998224725"), component("note", "")},
              R"({"name":"Ana Souza","cpf":"52998224725","note":""})"},
             {"the later of equal identifiers",
              {component("cpf", "111"), component("name", "Ana"), component("cpf", "222")},
              R"({"cpf":"222","name":"Ana"})"},
             {"a later one without value keeps the earlier",
              {component("cpf", "111"), component("cpf", {})},
              R"({"cpf":"111"})"},
         }) {
        // Compared as unordered objects: the body's key order is nobody's business.
        const auto body = ViewModel::createParam(c.components).dump();
        EXPECT_EQ(nlohmann::json::parse(body), nlohmann::json::parse(c.body))
            << c.name << ": " << body;
    }
}

} // namespace
} // namespace tessaline::screentest
