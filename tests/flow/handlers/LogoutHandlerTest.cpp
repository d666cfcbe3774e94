/*
 * Checks what a logout leaves behind and which step it shows, for answers that succeed, fail, lack
 * a next step or come too late. Being signed in spans three places: the stored Auth, the user
 * identifier in its own store and the Auth-Token header of the client; signIn() fills them and the
 * tests read them back. Most tests use the kit's fake server and have to wait for its answer. The
 * last one uses a scripted client, which answers on demand, so that two logouts can be under way
 * at once. The logout handler is a shared instance, so a later logout acts on what an earlier one
 * left in it.
 */
#include <gtest/gtest.h>

#include "support/ScreenTestSupport.hpp"
#include "support/SheetTestSupport.hpp"

#include "flow/handlers/LogoutHandler.hpp"
#include "flow/handlers/LogoutRequest.hpp"
#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "foundation/injection/Injector.hpp"
#include "foundation/persistence/Persistence.hpp"
#include "sdk/ZembrioPayCore.hpp"

#include <tessaline/platform/net/HTTPHeaderFields.hpp>
#include <tessaline/platform/net/URLError.hpp>
#include <tessaline/testing/KitEnvironment.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline {
namespace {

using Answer = testing::FakeServer::Answer;
using testing_support::Reply;

/// Also keeps each whole step, and whether the buyer was still signed in when it came.
class StepRecorder : public sheettest::RecordingNavigator {
public:
    using RecordingNavigator::RecordingNavigator;

    // Notes the step and the sign-in state before handing on to the base, which adds its own entry
    // to requests. The three lists therefore match index by index, as long as a test clears them
    // together.
    void navigate(const Step& step, std::shared_ptr<Navigatable> from, bool animated) override {
        steps.push_back(step);
        // Asked at the very moment of the navigation, because a check after the test could not
        // tell whether the sign-out came before or after the screen. Without a signedIn function
        // this notes false.
        signedInWhenShown.push_back(signedIn && signedIn());
        RecordingNavigator::navigate(step, std::move(from), animated);
    }

    std::function<bool()> signedIn;
    std::vector<Step> steps;
    std::vector<bool> signedInWhenShown;
};

/// A started kit, a flow whose navigator records its steps, and a purchase of "user-1".
class LogoutHandlerTest : public ::testing::Test {
protected:
    // The order matters: the core is fetched once the kit has started, the injector needs the
    // core's client and store, and the navigator needs the injector.
    LogoutHandlerTest() {
        kit_.start();
        // The start's offer request first, so that the last request recorded is always a test's.
        EXPECT_TRUE(kit_.server().waitForRequests(1, 10));
        core_ = detail::FacadeAccess::core();
        injector_ = makeInjector(core_->client());
        navigator_ = std::make_shared<StepRecorder>(delegate_, injector_);
        // Either trace is enough to count as signed in, so a false means that both the stored Auth
        // and the identifier are gone.
        navigator_->signedIn = [this] { return storedAuth() || userIdentifier(); };
    }

    // The client is a parameter so that a test can put a scripted one in its place while the store
    // stays the kit's own. It reads core_, which must be set by then.
    std::shared_ptr<DependencyInjector> makeInjector(std::shared_ptr<APIClient> client) const {
        auto injector = std::make_shared<DependencyInjector>();
        injector->registerValue(std::move(client));
        injector->registerValue(core_->persistence());
        injector->registerValue(screentest::purchase("user-1"));
        return injector;
    }

    void logout(const std::shared_ptr<Injector>& injector) {
        LogoutHandler::shared().logout(Step(Module::logout), delegate_, injector, navigator_);
    }
    void logout() { logout(injector_); }

    /// A buyer signed in with `token`, whose server user identifier the analytics know.
    void signIn(const std::string& token) {
        core_->persistence().write(Auth{.userIdentifier = "user-1", .authToken = token},
                                   Persistence::authentication, StorageExpiry::never());
        // The header is set beside the stored Auth, and always on the core's client, even when a
        // test logs out through another one.
        core_->client()->httpClient().add("Auth-Token", token);
        UserIdentifier::shared().persistence().write(
            std::string("server-user-1"), Persistence::userIdentifier, StorageExpiry::never());
    }
    std::optional<Auth> storedAuth() const {
        return core_->persistence().get<Auth>(Persistence::authentication);
    }
    std::optional<std::string> userIdentifier() const {
        return UserIdentifier::shared().persistence().get<std::string>(Persistence::userIdentifier);
    }

    // Returns at once if steps already holds an entry, so a test that loops has to clear the list
    // before each logout.
    bool waitForStep() {
        return kit_.waitFor([&] { return !navigator_->steps.empty(); });
    }
    /// The "Auth-Token" that the kit's next request carries.
    std::optional<std::string> tokenSentNext() {
        // Sends a logout request straight through the client, past the handler, so no step follows
        // from it. With two requests recorded before, it waits for the third and reads that one's
        // header.
        const auto sent = kit_.server().requests().size();
        core_->client()->sendEnveloped(LogoutRequest{}, {});
        EXPECT_TRUE(kit_.server().waitForRequests(sent + 1, 10));
        const auto requests = kit_.server().requests();
        // The wait above may have failed without ending the test, and back() on an empty list is
        // undefined.
        if (requests.empty())
            return std::nullopt;
        return platform::net::headerValue(requests.back().headers, "Auth-Token");
    }

    testing::KitEnvironment kit_;
    std::shared_ptr<ZembrioPayCore> core_;
    std::shared_ptr<DependencyInjector> injector_;
    std::shared_ptr<sheettest::RecordingDelegate> delegate_ =
        std::make_shared<sheettest::RecordingDelegate>();
    std::shared_ptr<StepRecorder> navigator_;
};

// The answer's step is followed, but not all its parameters are taken as they come, and the new
// token takes the old one's place everywhere.
TEST_F(LogoutHandlerTest, ASuccessRestartsTheFlowAtTheAnswersStepAsTheOnlyScreen) {
    signIn("old-token");
    kit_.server().on("POST", "logout",
                     Answer{.body = R"({"next":"zembriopague://login?clearTop=false&)"
                                    R"(shouldAnimateback=true&origin=checkout",)"
                                    R"("payload":{"authToken":"new-token"}})"});
    logout();
    ASSERT_TRUE(waitForStep());

    ASSERT_FALSE(kit_.server().requests().empty());
    const auto request = kit_.server().requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/logout");
    EXPECT_EQ(request.body, "{}");
    EXPECT_EQ(platform::net::headerValue(request.headers, "Content-Type"), "application/json");
    // The request still carries the token that is being given up; the new one applies only from
    // the answer on.
    EXPECT_EQ(platform::net::headerValue(request.headers, "Auth-Token"), "old-token");

    ASSERT_EQ(navigator_->steps.size(), 1u);
    const Step& shown = navigator_->steps[0];
    EXPECT_EQ(shown.module, Module::login);
    EXPECT_EQ(shown.endpoint, "");
    // The answer asked for clearTop=false and shouldAnimateback=true, and both come out reversed,
    // so that the step stands as the only screen. The origin passes through unchanged.
    EXPECT_EQ(shown.context,
              (StepContext{
                  {"clearTop", "true"}, {"origin", "checkout"}, {"shouldAnimateback", "false"}}));
    EXPECT_EQ(navigator_->requests[0].from, nullptr);
    EXPECT_TRUE(navigator_->requests[0].animated);
    EXPECT_TRUE(delegate_->calls.empty());

    EXPECT_EQ(userIdentifier(), std::nullopt);
    // Logging out does not erase the Auth: its user identifier stays "user-1" and only the token
    // changes. What is forgotten is the identifier the server had given.
    EXPECT_EQ(storedAuth(), (Auth{.userIdentifier = "user-1", .authToken = "new-token"}));
    EXPECT_EQ(tokenSentNext(), "new-token");
}

// A success without a next step is not a failure: the new token is kept, and neither a sign-in
// screen nor an abort follows.
TEST_F(LogoutHandlerTest, AnAnswerWithoutNextStepForgetsTheIdentifierAndShowsNothing) {
    signIn("old-token");
    kit_.server().on("POST", "logout", Answer{.body = R"({"payload":{"authToken":"new-token"}})"});
    logout();
    // No step will come to wait for, so the disappearance of the identifier serves as the sign
    // that the answer was handled.
    ASSERT_TRUE(kit_.waitFor([&] { return !userIdentifier(); }));
    // Lets whatever is still scheduled run, so that a late step would be seen by the checks below.
    kit_.time().runUntilIdle();

    EXPECT_TRUE(navigator_->steps.empty());
    EXPECT_EQ(storedAuth(), (Auth{.userIdentifier = "user-1", .authToken = "new-token"}));
    EXPECT_TRUE(delegate_->calls.empty());
}

// Whatever the reason for the failure, the buyer ends up signed out on this device and at the
// phone sign-in. A next step named in the failed answer is ignored: three of the cases name the
// profile and none goes there.
TEST_F(LogoutHandlerTest, AFailureSignsOutHereThenShowsThePhoneSignIn) {
    const struct {
        const char* name;
        Answer answer;
    } cases[] = {
        {"server error with a step of its own",
         {.status = 400,
          .body = R"({"message":{"description":"Falhou"},"next":"zembriopague://profile"})"}},
        {"no payload", {.body = R"({"next":"zembriopague://profile"})"}},
        {"unreadable answer", {.status = 404}},
        {"connection lost",
         {.body = R"({"next":"zembriopague://profile","payload":{"authToken":"new-token"}})",
          .dropConnection = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        navigator_->steps.clear();
        navigator_->requests.clear();
        navigator_->signedInWhenShown.clear();
        // The round before signed the buyer out, so each case has to sign in again.
        signIn("old-token");
        kit_.server().on("POST", "logout", c.answer);
        logout();
        ASSERT_TRUE(waitForStep());

        ASSERT_EQ(navigator_->steps.size(), 1u);
        const Step& shown = navigator_->steps[0];
        EXPECT_EQ(shown.module, Module::validation);
        EXPECT_EQ(shown.endpoint, "phone");
        EXPECT_EQ(shown.context,
                  (StepContext{
                      {"clearTop", "true"}, {"mode", "signIn"}, {"shouldAnimateback", "false"}}));
        EXPECT_EQ(navigator_->requests[0].from, nullptr);
        EXPECT_TRUE(navigator_->requests[0].animated);
        // The single entry says that one step was shown and that neither the Auth nor the
        // identifier was left by then.
        EXPECT_EQ(navigator_->signedInWhenShown, std::vector<bool>{false})
            << "signed out before the sign-in screen";
        // The header must go along with the stored Auth, or the next request would still carry
        // "old-token".
        EXPECT_EQ(tokenSentNext(), std::nullopt);
        EXPECT_TRUE(delegate_->calls.empty()) << "the error is not reported";
    }
}

// The client, the store and the purchase are all required: leaving out any one ends the flow with
// an injection error before anything is sent.
TEST_F(LogoutHandlerTest, MissingDependenciesAbortTheFlow) {
    const auto client = core_->client();
    const auto persistence = core_->persistence();
    const auto purchase = screentest::purchase("user-1");
    const struct {
        const char* name;
        // Tells which of the three are registered for the case; the others are left out of the
        // injector.
        bool client, persistence, purchase;
    } cases[] = {
        {"no client", false, true, true},
        {"no store", true, false, true},
        {"no purchase", true, true, false},
        {"nothing", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto injector = std::make_shared<DependencyInjector>();
        if (c.client)
            injector->registerValue(client);
        if (c.persistence)
            injector->registerValue(persistence);
        if (c.purchase)
            injector->registerValue(purchase);
        delegate_->calls.clear();
        logout(injector);
        EXPECT_EQ(delegate_->calls, std::vector<std::string>{"abort"});
        EXPECT_TRUE(dynamic_cast<const InjectionError*>(delegate_->lastError.get()));
    }
    delegate_->calls.clear();
    logout(nullptr);
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"abort"}) << "no injector at all";
    // With neither a delegate nor an injector there is nobody to tell, so the call has to return
    // quietly.
    LogoutHandler::shared().logout(Step(Module::logout), nullptr, nullptr, navigator_);

    EXPECT_EQ(LogoutHandler::shared().service(), nullptr) << "nothing was sent";
    kit_.time().runUntilIdle();
    EXPECT_TRUE(navigator_->steps.empty());
}

// A second logout takes the place of the first while that one is still unanswered. The late answer
// must neither navigate nor touch the stored token, and the newer logout has to work as usual
// afterwards.
TEST_F(LogoutHandlerTest, AReplacedLogoutFollowsNothingAndStoresNoToken) {
    screentest::ScriptedClient scripted; // answers in the order the logouts were sent
    const auto injector = makeInjector(scripted.client);
    const struct {
        const char* name;
        Reply staleAnswer;
        // A late success still clears the user identifier, although everything else in it is
        // ignored; a late failure leaves the identifier alone.
        bool forgetsIdentifier;
    } cases[] = {
        {"success",
         Reply::body(200, R"({"next":"zembriopague://welcome","payload":{"authToken":"stale"}})"),
         true},
        {"failure", Reply::urlError(platform::net::URLError::Code::notConnectedToInternet), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        navigator_->steps.clear();
        signIn("old-token");
        logout(injector);
        // Held weakly so that the test does not itself keep the first logout alive, which would
        // defeat the check below.
        std::weak_ptr<LogoutViewModel> stale = LogoutHandler::shared().service();
        logout(injector);
        EXPECT_TRUE(stale.expired()) << "the handler kept only the newer logout";

        // Goes to the first logout, which was sent first and has been replaced since.
        scripted.reply(c.staleAnswer);
        EXPECT_TRUE(navigator_->steps.empty());
        // The late success brought the token "stale"; finding "old-token" here shows that it was
        // not stored.
        EXPECT_EQ(storedAuth(), (Auth{.userIdentifier = "user-1", .authToken = "old-token"}));
        EXPECT_EQ(userIdentifier().has_value(), !c.forgetsIdentifier);

        // The second answer belongs to the newer logout, which follows its step and stores its
        // token. Only now is the identifier gone in both cases.
        scripted.answer(R"({"next":"zembriopague://profile","payload":{"authToken":"new-token"}})");
        ASSERT_EQ(navigator_->steps.size(), 1u);
        EXPECT_EQ(navigator_->steps[0].module, Module::profile);
        EXPECT_EQ(storedAuth(), (Auth{.userIdentifier = "user-1", .authToken = "new-token"}));
        EXPECT_EQ(userIdentifier(), std::nullopt);
    }
}

} // namespace
} // namespace tessaline
