/*
 * Checks what a view model does with the server token in an answer: it stores the token for the
 * purchase's user, sends it as the "Auth-Token" header, records usage dates in two stores, and
 * then lets the screen move on. A test submits a request through a view model and then calls
 * server_.answer, which runs the callbacks before it returns. The results are read back from the
 * stores, from the recording delegate and from the header of one further request. View models of
 * one test share the client, the defaults store, the clock and the delegate, so the loops put that
 * state back before they check a case.
 */
#include <gtest/gtest.h>

#include "support/ScreenReadings.hpp"
#include "support/ScreenTestSupport.hpp"

#include "flow/auth/Authenticator.hpp"
#include "flow/handlers/LogoutRequest.hpp"
#include "foundation/errors/InternalError.hpp"
#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UsageStatus.hpp"
#include "foundation/logger/Log.hpp"
#include "foundation/networking/APIError.hpp"
#include "foundation/persistence/DefaultStorage.hpp"
#include "foundation/persistence/KeychainStorage.hpp"
#include "screens/welcome/WelcomeRequest.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::screentest {
namespace {

using platform::Date;

/// A screen whose requests answer with the server token.
class TokenViewModel : public Authenticator<StepViewModel> {
public:
    using Authenticator::Authenticator;
};

using Handler = TokenViewModel::AuthenticatedSuccessHandler<AuthResponse>;

// The token is pasted into the JSON text as it stands, so JSON escapes in it are decoded on
// arrival: the five characters t-2\n reach the view model as "t-2" and a line feed. A bare quote
// in the argument would end the JSON string early.
std::string answerWithToken(const std::string& token) {
    return R"({"next":"zembriopague://profile","payload":{"authToken":")" + token + R"("}})";
}

class AuthenticatorTest : public ::testing::Test {
protected:
    // The logger is shared by the whole process and one test replaces its destinations, so it is
    // reset here to keep that from reaching the next test.
    ~AuthenticatorTest() override { resetLoggerForTesting(); }

    // The user given here becomes the purchase's external user identifier, and a token that
    // arrives is stored under it. View models made here share one client, so a header set through
    // one shows on requests of another.
    std::shared_ptr<TokenViewModel> makeViewModel(std::optional<std::string> user) {
        auto viewModel = std::make_shared<TokenViewModel>(
            Step(Module::validation), server_.client, defaultsStore(), purchase(std::move(user)));
        viewModel->setDelegate(delegate_);
        return viewModel;
    }

    /// Sends a token request and answers it; answers what the success handler received.
    std::optional<AuthResponse> answerToken(TokenViewModel& viewModel, const std::string& body) {
        // Stays empty if the success handler does not run, which lets callers tell that from an
        // answer without a token.
        std::optional<AuthResponse> received;
        viewModel.submit(LogoutRequest{}, Handler([&](AuthResponse payload, std::optional<Step>,
                                                      std::function<void()> proceed) {
                             received = std::move(payload);
                             // The step reaches the delegate through this call; leaving it out
                             // would keep delegate_->steps empty.
                             proceed();
                         }));
        // The handler writes to the local variable by reference, so it has to run inside this
        // call, before the function returns.
        server_.answer(body);
        return received;
    }

    /// The "Auth-Token" header that the next request of the client carries.
    std::optional<std::string> headerSentNext() {
        // The number of requests made so far is the index of the next one. After one token request
        // the size is 1, and the request submitted below is found at index 1.
        auto index = server_.session->requests().size();
        // Goes through viewModel_ even where a test made another view model, because the header
        // belongs to the client they share. The request is answered straight away so that it is
        // not left open when the test goes on.
        viewModel_->submit(WelcomeRequest{}, ViewModel::OnSuccess<WelcomeRequest::Response>{});
        server_.answer("{}");
        return server_.header(index, "Auth-Token");
    }

    // The key is the same one the tests use to plant or clear a record by hand; if it changed in
    // one place, those tests would look at different entries.
    std::optional<Auth> storedAuth() { return defaultsStore().get<Auth>("authentication"); }
    std::optional<Usage> usageInFile() {
        return DefaultStorage::open()->get<Usage>(UsageStatus::usageKey);
    }
    // The usage record is kept twice under one key, here and in the defaults file. Tests read both
    // copies, since a write that reached just one of them would otherwise go unseen.
    std::optional<Usage> usageInKeychain() {
        return KeychainStorage().get<Usage>(UsageStatus::usageKey);
    }

    testing::VirtualTime time_;
    testing::TemporaryStores stores_;
    ScriptedClient server_;
    std::shared_ptr<RecordingViewModelDelegate> delegate_ =
        std::make_shared<RecordingViewModelDelegate>();
    // Declared last because members are initialised in order of declaration and makeViewModel uses
    // server_ and delegate_. Moved above them, it would read members that do not exist yet.
    std::shared_ptr<TokenViewModel> viewModel_ = makeViewModel("user-1");
};

// The order of events is the subject here, so most checks sit inside the handler, ahead of
// proceed. The same checks made after the answer could not tell whether the token was stored
// before or after the screen heard of it.
TEST_F(AuthenticatorTest, ATokenIsStoredAndSentBeforeTheScreenHearsOfTheAnswer) {
    // The virtual clock stands still unless a test advances it, so the three dates in the record
    // can be compared for equality with this one.
    const Date now(time_.now());
    bool handled = false;
    viewModel_->submit(
        LogoutRequest{},
        Handler([&](AuthResponse payload, std::optional<Step> next, std::function<void()> proceed) {
            // Set before the assertions because ASSERT_TRUE leaves just the lambda, not the test.
            // The check after the answer therefore fails only when the handler did not run at all.
            handled = true;
            EXPECT_EQ(payload.authToken, "token-1");
            ASSERT_TRUE(next);
            EXPECT_EQ(next->module, Module::profile);
            // Already stored, recorded and sent by the time the screen hears of it.
            EXPECT_EQ(storedAuth(), (Auth{.userIdentifier = "user-1", .authToken = "token-1"}));
            Usage expected{
                .firstUsageDate = now, .firstAuthReceived = now, .lastAuthUpdateDate = now};
            EXPECT_EQ(usageInFile(), expected);
            EXPECT_EQ(usageInKeychain(), expected);
            EXPECT_TRUE(delegate_->steps.empty()) << "the screen decides when to move on";
            proceed();
        }));
    server_.answer(answerWithToken("token-1"));

    EXPECT_TRUE(handled);
    EXPECT_EQ(delegate_->modules(), std::vector<Module>{Module::profile});
    // Request 0 went out before any token had arrived, so it carries no header. The token shows
    // from the request after the answer.
    EXPECT_EQ(server_.header(0, "Auth-Token"), std::nullopt);
    EXPECT_EQ(headerSentNext(), "token-1");
}

TEST_F(AuthenticatorTest, AnAnswerWithoutATokenForgetsTheStoredOneAndTheScreenStillMovesOn) {
    const char* bodies[] = {
        R"({"next":"zembriopague://profile","payload":{}})",
        R"({"next":"zembriopague://profile","payload":{"authToken":null}})",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // Stores a token again in each round, so that both the absent field and the explicit null
        // are shown to remove one.
        answerToken(*viewModel_, answerWithToken("token-1"));
        ASSERT_TRUE(storedAuth());
        // The setup answer also moved the screen to the profile. Without this line modules() would
        // hold two entries instead of the one expected below.
        delegate_->steps.clear();

        auto received = answerToken(*viewModel_, body);
        ASSERT_TRUE(received) << "the success handler runs";
        EXPECT_EQ(received->authToken, std::nullopt);
        EXPECT_EQ(delegate_->modules(), std::vector<Module>{Module::profile});
        EXPECT_EQ(storedAuth(), std::nullopt);
        // The setup had put token-1 on the client, so an empty header means it was taken off there
        // too, not merely erased from the store.
        EXPECT_EQ(headerSentNext(), std::nullopt);
    }
}

TEST_F(AuthenticatorTest, ATokenThatCannotBeSentIsHandledAsNoTokenWithAWarningThatHidesIt) {
    // These texts are compared with the end of the logged line, so a change of wording in the
    // warning has to be made here as well.
    const std::string controls = "it holds a control character";
    const std::string tooLong = "it is longer than 4096 bytes";
    struct Case {
        const char* name;
        std::string token; // as it stands in the JSON text
        // Empty where the token is kept. The length limit is tested on both sides: "t-" plus 4094
        // letters makes 4096 bytes and is kept, while "t-" plus 4095 makes 4097 and is refused.
        std::optional<std::string> refusal;
    };
    // JSON escapes: the token's text holds the control character itself.
    const Case cases[] = {
        {"a line break that would add a header", R"(t-2\r\nX-Injected: 1)", controls},
        {"a line feed", R"(t-2\n)", controls},
        {"a NUL", R"(t-2\u0000)", controls},
        {"a bell", R"(t-2\u0007)", controls},
        {"4096 bytes", "t-" + std::string(4094, 'k'), std::nullopt},
        {"4097 bytes", "t-" + std::string(4095, 'k'), tooLong},
        {"a megabyte", "t-" + std::string(1 << 20, 'k'), tooLong},
    };
    auto log = std::make_shared<testsupport::RecordedLog>();
    ZembrioPayLogger::shared().setDestinations({log});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerToken(*viewModel_, answerWithToken("token-1"));
        // Taken after token-1 has been recorded and before the clock moves. The minute added next
        // gives a wrongly updated date a different value, so the comparison further down would
        // notice it.
        const auto usage = usageInFile();
        time_.clock().advance(60);
        delegate_->steps.clear();
        // Drops whatever the setup logged, so that the count of lines below belongs to the refused
        // token alone.
        log->lines.clear();

        auto received = answerToken(*viewModel_, answerWithToken(c.token));
        ASSERT_TRUE(received) << "the success handler runs";
        EXPECT_EQ(delegate_->modules(), std::vector<Module>{Module::profile});
        if (!c.refusal) {
            EXPECT_EQ(storedAuth(), (Auth{.userIdentifier = "user-1", .authToken = c.token}));
            // The 4096-byte token contains no JSON escapes, so its text in the table equals the
            // token as decoded and can be compared directly.
            EXPECT_EQ(headerSentNext(), c.token);
            EXPECT_TRUE(log->lines.empty());
            continue;
        }
        EXPECT_EQ(storedAuth(), std::nullopt);
        EXPECT_EQ(usageInFile(), usage) << "no token arrived";
        EXPECT_EQ(headerSentNext(), std::nullopt);
        ASSERT_EQ(log->lines.size(), 1u);
        EXPECT_TRUE(log->lines[0].ends_with("The server token was not kept: " + *c.refusal))
            << log->lines[0];
        // The two searches cover the two kinds of refused token: "t-2" begins those with a control
        // character, and "kkk" occurs in the overlong ones. Even a shortened quotation of the
        // token would be caught.
        EXPECT_EQ(log->lines[0].find("t-2"), std::string::npos);
        EXPECT_EQ(log->lines[0].find("kkk"), std::string::npos);
    }
}

TEST_F(AuthenticatorTest, FailuresLeaveTheStoredTokenAlone) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        // The text the failure callback builds. API errors get a prefix, so an error of the wrong
        // type cannot pass by having the same description.
        std::string expected;
    };
    const Case cases[] = {
        {"next step without payload", R"({"next":"zembriopague://profile"})", 200,
         "missingPayload"},
        {"payload that does not decode",
         R"({"next":"zembriopague://profile","payload":{"authToken":5}})", 200, "missingPayload"},
        {"server error",
         R"({"message":{"description":"Sessão expirada"},"next":"zembriopague://login"})", 401,
         "APIError Sessão expirada"},
    };
    // The token is set up once, outside the loop: no case may change it, so each case also checks
    // what the ones before it left behind.
    answerToken(*viewModel_, answerWithToken("token-1"));
    const auto usage = usageInFile();
    time_.clock().advance(60);
    delegate_->steps.clear();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> failures;
        bool succeeded = false;
        viewModel_->submit(
            LogoutRequest{}, Handler([&](AuthResponse, std::optional<Step>, std::function<void()>) {
                succeeded = true;
            }),
            [&](ErrorPtr error) {
                if (const auto* internal = dynamic_cast<const InternalError*>(error.get()))
                    failures.push_back(internal->description());
                else if (const auto* api = dynamic_cast<const APIError*>(error.get()))
                    failures.push_back("APIError " + api->description());
                else
                    failures.push_back("other");
            });
        server_.answer(c.body, c.status);

        // Comparing with a list of one entry also proves that the failure callback ran exactly
        // once.
        EXPECT_EQ(failures, std::vector<std::string>{c.expected});
        EXPECT_FALSE(succeeded);
        EXPECT_TRUE(delegate_->steps.empty());
        EXPECT_EQ(storedAuth(), (Auth{.userIdentifier = "user-1", .authToken = "token-1"}));
        EXPECT_EQ(usageInFile(), usage);
        EXPECT_EQ(headerSentNext(), "token-1");
    }
}

// With the first token at time t and the second at t + 3600, the record must end with both first
// dates at t and the last update at t + 3600.
TEST_F(AuthenticatorTest, ALaterTokenReplacesTheFirstAndMovesOnlyTheLastUpdateDate) {
    const Date first(time_.now());
    answerToken(*viewModel_, answerWithToken("token-1"));
    time_.clock().advance(3600);
    const Date later(time_.now());
    answerToken(*viewModel_, answerWithToken("token-2"));

    EXPECT_EQ(storedAuth(), (Auth{.userIdentifier = "user-1", .authToken = "token-2"}));
    Usage expected{
        .firstUsageDate = first, .firstAuthReceived = first, .lastAuthUpdateDate = later};
    EXPECT_EQ(usageInFile(), expected);
    EXPECT_EQ(usageInKeychain(), expected);
    EXPECT_EQ(headerSentNext(), "token-2");
}

TEST_F(AuthenticatorTest, AUsageRecordLeftOnlyInTheKeychainIsCarriedOverToBothStores) {
    // Has no last update date, and its first dates differ from the virtual clock's time. If the
    // record in the keychain were overlooked, the first dates would come out as the current time.
    const Usage kept{.firstUsageDate = Date(1'600'000'000),
                     .firstAuthReceived = Date(1'600'000'100)};
    KeychainStorage().write(kept, UsageStatus::usageKey, StorageExpiry::never());

    answerToken(*viewModel_, answerWithToken("token-1"));
    Usage expected{.firstUsageDate = kept.firstUsageDate,
                   .firstAuthReceived = kept.firstAuthReceived,
                   .lastAuthUpdateDate = Date(time_.now())};
    EXPECT_EQ(usageInFile(), expected);
    EXPECT_EQ(usageInKeychain(), expected);
}

TEST_F(AuthenticatorTest, AScreenClosedBeforeTheAnswerKeepsItsTokenOutOfTheStore) {
    // A separate view model is closed here because headerSentNext still needs viewModel_. Both
    // report to the same delegate, so a step from either would show up in it.
    auto closing = makeViewModel("user-1");
    bool handled = false;
    closing->submit(LogoutRequest{}, Handler([&](AuthResponse payload, std::optional<Step>,
                                                 std::function<void()> proceed) {
                        handled = true;
                        EXPECT_EQ(payload.authToken, "token-1");
                        proceed();
                    }));
    // Gives up the test's reference while the request is still open; the answer then arrives for a
    // view model that the test no longer holds.
    closing.reset();
    server_.answer(answerWithToken("token-1"));

    EXPECT_TRUE(handled) << "the success handler still runs";
    EXPECT_TRUE(delegate_->steps.empty()) << "but the closed screen moves nothing";
    EXPECT_EQ(storedAuth(), std::nullopt);
    EXPECT_EQ(usageInFile(), std::nullopt);
    EXPECT_EQ(headerSentNext(), std::nullopt);
}

TEST_F(AuthenticatorTest, OnlyTheStoredTokensOwnUserSendsIt) {
    struct Case {
        const char* name;
        // Two levels of absence: an empty outer value means nothing is stored, while an empty
        // inner value means a record stored without a user. The first case has the latter and a
        // purchase without a user, which count as a match.
        std::optional<std::optional<std::string>> storedFor; // none: no record at all
        std::optional<std::string> purchaseUser;
        bool sends;
        std::string token = "stored";
    };
    const Case cases[] = {
        {"no user either time", std::optional<std::string>(), std::nullopt, true},
        {"the same user", std::optional<std::string>("ana"), "ana", true},
        {"another user", std::optional<std::string>("ana"), "bia", false},
        {"stored without user, purchase with one", std::optional<std::string>(), "ana", false},
        {"stored with user, purchase without", std::optional<std::string>("ana"), std::nullopt,
         false},
        {"nothing stored", std::nullopt, "ana", false},
        {"the same user, a token that cannot travel as a header", std::optional<std::string>("ana"),
         "ana", false, "stored\r\nX-Injected: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that sends leaves its record behind, and the "nothing stored" case must not find
        // it.
        defaultsStore().clear("authentication");
        if (c.storedFor)
            defaultsStore().write(Auth{.userIdentifier = *c.storedFor, .authToken = c.token},
                                  "authentication", StorageExpiry::never());
        // A token of someone else was sent earlier in this run.
        server_.client->httpClient().add("Auth-Token", "earlier");

        auto viewModel = makeViewModel(c.purchaseUser);
        viewModel->manageAuthentication(
            viewModel->paymentContext().paymentRequest->externalUserIdentifier());

        EXPECT_EQ(headerSentNext(), c.sends ? std::optional<std::string>("stored") : std::nullopt);
        // A record that is not sent is erased as well: stored for "ana" with "bia" paying, it is
        // gone afterwards. A match leaves it unchanged.
        if (c.sends)
            EXPECT_EQ(storedAuth(), (Auth{.userIdentifier = *c.storedFor, .authToken = "stored"}))
                << "the record stays as it is";
        else
            EXPECT_EQ(storedAuth(), std::nullopt);
    }
}

TEST_F(AuthenticatorTest, TheTokenAndTheUsageRecordBothSurviveInDefaultsData) {
    // An unrelated entry in the same store, written first, shows that saving the token and the
    // usage record does not displace what is already there.
    defaultsStore().write(std::string("checkout-1"), "checkoutToken", StorageExpiry::never());
    answerToken(*viewModel_, answerWithToken("token-1"));

    // A new process reads the file afresh.
    testing::TemporaryStores::restart();
    auto file = Persistence(DefaultStorage::open());
    EXPECT_EQ(file.get<Auth>("authentication"),
              (Auth{.userIdentifier = "user-1", .authToken = "token-1"}));
    EXPECT_TRUE(file.get<Usage>(UsageStatus::usageKey));
    EXPECT_EQ(file.get<std::string>("checkoutToken"), "checkout-1");
}

} // namespace
} // namespace tessaline::screentest
