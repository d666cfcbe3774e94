/*
 * Checks the code step's logic without a screen: a view model is made from a step's context, asked
 * to submit or resend, and answered by a scripted client. What its handlers receive is gathered in
 * one shared outcome, while the requests, the stores and the steps given to the delegate are read
 * directly. The table-driven tests reuse one fixture for all their rows, so they reset the outcome
 * per row and, where requests add up, count from the number already sent.
 */
#include <gtest/gtest.h>

#include "support/ScreenTestSupport.hpp"

#include "foundation/errors/InternalError.hpp"
#include "foundation/identifiers/Auth.hpp"
#include "foundation/identifiers/UserIdentifier.hpp"
#include "screens/phone_and_code/InputCodeViewModel.hpp"

#include <tessaline/DeviceInfo.hpp>
#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::screentest {
namespace {

using Unordered = nlohmann::json;

/// What one call of the view model came to: the handlers that ran and what they were given.
struct Outcome {
    // A count rather than a flag, so a handler that runs twice is noticed.
    int successes = 0;
    std::optional<Step> next;
    // Empty until a submit succeeds; calling it earlier would throw std::bad_function_call.
    std::function<void()> proceed;
    std::vector<ErrorPtr> failures;

    // Holds only for a single failure of this kind: with two failures, or an error of another
    // type, it is false.
    bool missingParameter() const {
        if (failures.size() != 1)
            return false;
        const auto* internal = dynamic_cast<const InternalError*>(failures[0].get());
        return internal && internal->kind() == InternalError::Kind::missingParameter;
    }
};

/// The screen's view model over a scripted client, for a purchase of "user-1".
class InputCodeViewModelTest : public ::testing::Test {
protected:
    // The delegate is attached after construction and before the view model is handed out, so
    // steps taken later are recorded.
    std::shared_ptr<InputCodeViewModel> make(StepContext context) {
        auto viewModel = std::make_shared<InputCodeViewModel>(
            Step(Module::validation, "code", std::move(context)), server_.client, defaultsStore(),
            purchase("user-1"));
        viewModel->setDelegate(delegate_);
        return viewModel;
    }
    // Results add up in the outcome, which is not cleared here. The handlers capture the fixture,
    // so they must not run after the test has ended.
    void submit(InputCodeViewModel& viewModel, std::optional<std::string> code) {
        viewModel.submit(
            code,
            [this](std::optional<Step> next, std::function<void()> proceed) {
                ++outcome_.successes;
                outcome_.next = std::move(next);
                outcome_.proceed = std::move(proceed);
            },
            [this](ErrorPtr error) { outcome_.failures.push_back(std::move(error)); });
    }
    void resend(InputCodeViewModel& viewModel) {
        // A resend's success hands over no step and no continuation, so those two fields stay as
        // they were.
        viewModel.resendCode([this] { ++outcome_.successes; },
                             [this](ErrorPtr error) { outcome_.failures.push_back(error); });
    }
    std::size_t sent() const { return server_.session->requests().size(); }
    // Uses at(), so an index past the last request throws instead of reading beyond the list.
    std::string sentPath(std::size_t index) const {
        return server_.session->requests().at(index).url.path();
    }
    Unordered sentBody(std::size_t index) const {
        const auto body = server_.session->requests().at(index).httpBody;
        // No body gives JSON null, which is distinct from the empty object that some resends must
        // send.
        return body ? Unordered::parse(*body) : Unordered();
    }
    /// The user store's entry: none when never written, a none inside when written absent.
    static std::optional<std::optional<std::string>> storedUser() {
        return UserIdentifier::shared().persistence().get<std::optional<std::string>>(
            Persistence::userIdentifier);
    }

    // Time and stores come before the client, so they are ready when it is built and outlast it.
    testing::VirtualTime time_;
    testing::TemporaryStores stores_;
    ScriptedClient server_;
    std::shared_ptr<RecordingViewModelDelegate> delegate_ =
        std::make_shared<RecordingViewModelDelegate>();
    Outcome outcome_;
};

// The phone decides whether there are arguments at all, and the mode only which ones. A mode that
// is missing, empty or in another case reads as sign-in instead of failing.
TEST_F(InputCodeViewModelTest, TheStepsPhoneAndModeBecomeTheArguments) {
    struct Case {
        const char* name;
        StepContext context;
        std::optional<InputCodeMode> mode; // none: no arguments
    };
    const Case cases[] = {
        {"every mode by its text", {{"phone", "1"}, {"mode", "welcome"}}, InputCodeMode::welcome},
        {"sign-up", {{"phone", "1"}, {"mode", "signUp"}}, InputCodeMode::signUp},
        {"reset", {{"phone", "1"}, {"mode", "reset"}}, InputCodeMode::reset},
        {"no mode reads as sign-in", {{"phone", "1"}}, InputCodeMode::signIn},
        {"another case reads as sign-in",
         {{"phone", "1"}, {"mode", "SignUp"}},
         InputCodeMode::signIn},
        {"an empty mode reads as sign-in", {{"phone", "1"}, {"mode", ""}}, InputCodeMode::signIn},
        {"no phone gives no arguments", {{"mode", "signUp"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewModel = make(c.context);
        const auto& arguments = viewModel->arguments();
        // Asserted first, because the mode of the row may be read only when both sides have a
        // value.
        ASSERT_EQ(arguments.has_value(), c.mode.has_value());
        if (arguments) {
            EXPECT_EQ(arguments->mode, *c.mode);
            EXPECT_EQ(arguments->privatePhone, "1");
        }
    }
}

// Signing up or in, the text is rebuilt from the digits: "5511987654321" loses its 55 and shows as
// "(11) 98765-4321", and the short "1198765" becomes "(11) 98765" without a dash. A text with no
// digits is shown as it is, as are the phones of the other two modes, where a masked number must
// survive.
TEST_F(InputCodeViewModelTest, ThePhoneShowsMaskedWhenSigningAndAsSentOtherwise) {
    struct Case {
        const char* mode;
        const char* phone;
        const char* shown;
    };
    const Case cases[] = {
        {"signIn", "5511987654321", "(11) 98765-4321"},
        {"signUp", "11987654321", "(11) 98765-4321"},
        {"signIn", "+55 (11) 98765-4321", "(11) 98765-4321"},
        {"signIn", "1198765", "(11) 98765"},
        {"signUp", "sem número", "sem número"},
        {"welcome", "(11) 9****-4321", "(11) 9****-4321"},
        {"reset", "5511987654321", "5511987654321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.phone);
        auto viewModel = make({{"phone", c.phone}, {"mode", c.mode}});
        EXPECT_EQ(phoneDisplayText(viewModel->arguments()), c.shown);
    }
    EXPECT_EQ(phoneDisplayText(std::nullopt), "");
}

TEST_F(InputCodeViewModelTest, TheCodeGoesAsItsDigitsWithThePhoneOnlyWhenSigningUpOrIn) {
    // Read once and shared by the rows whose request carries it.
    const Unordered device = Unordered(DeviceInfo::deviceInfo());
    struct Case {
        const char* name;
        StepContext context;
        std::optional<std::string> code;
        const char* path; // none: nothing is sent, the parameter is missing
        Unordered body;
    };
    // The code is cut to its digits, so "12 34-56" goes out as "123456" and "-- --" counts as no
    // code. A phone of eleven digits gets 55 in front, but one of ten is sent as it stands. A
    // phone without digits stops a sign-up or sign-in, yet not a welcome or a reset, which do not
    // send it.
    const Case cases[] = {
        {"blanks and dashes are dropped",
         {{"phone", "(11) 98765-4321"}, {"mode", "signUp"}},
         "12 34-56",
         "/api/v1/signup",
         {{"phoneStep", {{"phone", "5511987654321"}, {"phonePin", "123456"}}},
          {"deviceInfo", device}}},
        {"a phone of ten digits goes without the country code",
         {{"phone", "1198765432"}, {"mode", "signIn"}},
         "123456",
         "/api/v1/login/auth",
         {{"phone", "1198765432"}, {"phonePin", "123456"}, {"deviceInfo", device}}},
        {"welcome sends the code alone, whatever the phone",
         {{"phone", "sem número"}, {"mode", "welcome"}},
         "654321",
         "/api/v1/login/validate",
         {{"phonePin", "654321"}, {"deviceInfo", device}}},
        {"reset sends the code alone, whatever the phone",
         {{"phone", ""}, {"mode", "reset"}},
         "654321",
         "/api/v1/reset/pin",
         {{"phonePin", "654321"}}},
        {"an empty code", {{"phone", "11987654321"}}, "", nullptr, {}},
        {"no code", {{"phone", "11987654321"}}, std::nullopt, nullptr, {}},
        {"a code without digits", {{"phone", "11987654321"}}, "-- --", nullptr, {}},
        {"no arguments", {{"mode", "welcome"}}, "123456", nullptr, {}},
        {"signing in with a phone without digits",
         {{"phone", "sem número"}},
         "123456",
         nullptr,
         {}},
        {"signing up with a phone without digits",
         {{"phone", ""}, {"mode", "signUp"}},
         "123456",
         nullptr,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests pile up over the rows, so the count before the call is also the index of the
        // request it makes.
        const auto before = sent();
        outcome_ = {};
        submit(*make(c.context), c.code);
        if (!c.path) {
            EXPECT_TRUE(outcome_.missingParameter());
            // A refused submit ends in the failure handler alone and never reaches the client.
            EXPECT_EQ(outcome_.successes, 0);
            EXPECT_EQ(sent(), before) << "nothing is sent";
            continue;
        }
        ASSERT_EQ(sent(), before + 1);
        EXPECT_EQ(server_.session->requests().back().httpMethod, "POST");
        EXPECT_EQ(sentPath(before), c.path);
        EXPECT_EQ(sentBody(before), c.body);
        EXPECT_TRUE(outcome_.failures.empty());
    }
}

// The three states of the stored entry are told apart: signing in writes the identifier, or writes
// it as absent when the answer has none, while the other modes leave the entry alone even when the
// answer names a user.
TEST_F(InputCodeViewModelTest, OnlySigningInWritesTheUserIdentifierAbsentOrNot) {
    struct Case {
        const char* mode;
        const char* payload;
        std::optional<std::optional<std::string>> stored;
    };
    const Case cases[] = {
        {"signIn", R"({"authToken":"t-1","userId":"u-7"})", std::optional<std::string>("u-7")},
        {"signIn", R"({"authToken":"t-1"})", std::optional<std::string>()},
        {"signUp", R"({"authToken":"t-1","userId":"u-7"})", std::nullopt},
        {"welcome", R"({"authToken":"t-1","userId":"u-7"})", std::nullopt},
        {"reset", R"({"authToken":"t-1","userId":"u-7"})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.payload);
        // Each row must start from an entry never written; otherwise the "u-7" of the first row
        // would still be found by the later ones.
        UserIdentifier::shared().persistence().clear(Persistence::userIdentifier);
        outcome_ = {};
        // The caller's pointer to the view model is gone when this statement ends, before the
        // answer arrives, and a success is still expected.
        submit(*make({{"phone", "11987654321"}, {"mode", c.mode}}), "123456");
        server_.answer(std::string(R"({"next":"zembriopague://device/trust","payload":)") +
                       c.payload + "}");

        ASSERT_EQ(outcome_.successes, 1);
        EXPECT_EQ(storedUser(), c.stored);
        ASSERT_TRUE(outcome_.next);
        EXPECT_EQ(outcome_.next->module, Module::device);
    }
}

// Success only hands over a continuation. The delegate hears of the step when that runs, which
// lets the screen show its success text first.
TEST_F(InputCodeViewModelTest, TheNextStepIsTakenOnlyWhenTheContinuationRuns) {
    auto viewModel = make({{"phone", "11987654321"}});
    submit(*viewModel, "123456");
    server_.answer(R"({"next":"zembriopague://device/trust","payload":{"authToken":"t-1"}})");
    ASSERT_EQ(outcome_.successes, 1);
    EXPECT_TRUE(delegate_->steps.empty());

    outcome_.proceed();
    EXPECT_EQ(delegate_->modules(), std::vector<Module>{Module::device});
}

// A next step alone is not enough: without a payload the answer is a failure, the step is not
// taken and the user entry stays unwritten.
TEST_F(InputCodeViewModelTest, ACodeAnswerWithoutPayloadFailsAndStoresNothing) {
    auto viewModel = make({{"phone", "11987654321"}});
    submit(*viewModel, "123456");
    server_.answer(R"({"next":"zembriopague://device/trust"})");

    ASSERT_EQ(outcome_.failures.size(), 1u);
    const auto* internal = dynamic_cast<const InternalError*>(outcome_.failures[0].get());
    ASSERT_TRUE(internal);
    EXPECT_EQ(internal->kind(), InternalError::Kind::missingPayload);
    EXPECT_EQ(outcome_.successes, 0);
    EXPECT_EQ(storedUser(), std::nullopt);
    EXPECT_TRUE(delegate_->steps.empty());
}

// Welcome and reset succeed even with a phone that has no digits, since their bodies leave it out.
// Each answer offers a step and a new token, and neither may be used.
TEST_F(InputCodeViewModelTest, AResendSendsTheModesRequestAndNeverMovesOnNorTouchesTheToken) {
    struct Case {
        const char* mode;
        const char* phone;
        const char* path;
        Unordered body;
    };
    const Case cases[] = {
        {"signUp", "(11) 98765-4321", "/api/v1/signup/pin", {{"phone", "5511987654321"}}},
        {"signIn", "(11) 98765-4321", "/api/v1/signup/pin", {{"phone", "5511987654321"}}},
        {"welcome", "sem número", "/api/v1/login/pin", Unordered::object()},
        {"reset", "", "/api/v1/reset/sendPin", Unordered::object()},
    };
    server_.client->httpClient().add("Auth-Token", "kept");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        outcome_ = {};
        const auto before = sent();
        auto viewModel = make({{"phone", c.phone}, {"mode", c.mode}});
        resend(*viewModel);
        ASSERT_EQ(sent(), before + 1);
        EXPECT_EQ(sentPath(before), c.path);
        EXPECT_EQ(sentBody(before), c.body);

        server_.answer(R"({"next":"zembriopague://device/trust","payload":{"authToken":"new"}})");
        EXPECT_EQ(outcome_.successes, 1);
        EXPECT_TRUE(delegate_->steps.empty()) << "a resend never changes the screen";
        // The client is shared by the rows, so from the second row on this also shows that the
        // previous answer's "new" did not replace the header.
        EXPECT_EQ(server_.header(before, "Auth-Token"), "kept");
        EXPECT_FALSE(defaultsStore().get<Auth>(Persistence::authentication));
    }
}

TEST_F(InputCodeViewModelTest, AResendWithoutArgumentsOrAPhoneToSendToSendsNothing) {
    // Two ways to lack a phone: none in the step, which gives no arguments, and "--", which has
    // arguments but no digits to send to.
    for (const StepContext& context :
         {StepContext{{"mode", "welcome"}}, StepContext{{"phone", "--"}, {"mode", "signUp"}}}) {
        outcome_ = {};
        resend(*make(context));
        EXPECT_TRUE(outcome_.missingParameter());
    }
    EXPECT_EQ(sent(), 0u);
}

// The server's own message must come through as the error's description, with no success reported
// beside it.
TEST_F(InputCodeViewModelTest, AFailedResendReachesTheFailureHandlerUnchanged) {
    resend(*make({{"phone", "11987654321"}}));
    server_.answer(R"({"message":{"description":"Aguarde"}})", 429);

    ASSERT_EQ(outcome_.failures.size(), 1u);
    EXPECT_EQ(outcome_.failures[0]->description(), "Aguarde");
    EXPECT_EQ(outcome_.successes, 0);
}

} // namespace
} // namespace tessaline::screentest
