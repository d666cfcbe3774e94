/*
 * Exercises a payment confirmation view model against a scripted server, then reads back every
 * kind of its view state. A load sends the user request and then the checkout request, and the
 * tests answer, fail or drop them in a chosen order. Outcomes land as text in a shared event list,
 * while the request log and the defaults store show what was sent and kept. Expected values are
 * flat strings or maps, so one table row can state a whole result. The log, event list and store
 * live as long as the fixture, so table loops must measure from the log's current size, clear
 * events or drop pending requests between rows.
 */
#include <gtest/gtest.h>

#include "support/ScreenTestSupport.hpp"

#include "foundation/networking/APIError.hpp"
#include "foundation/networking/HTTPError.hpp"
#include "screens/pay/FinalizeViewModel.hpp"
#include "screens/pay/FinalizeViewState.hpp"

#include <tessaline/testing/TemporaryStores.hpp>
#include <tessaline/testing/VirtualTime.hpp>

#include <tessaline/platform/URLComponents.hpp>
#include <tessaline/platform/net/URLError.hpp>

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace tessaline::screentest {
namespace {

using platform::net::URLError;
using Query = std::map<std::string, std::string>;

// These match the tail of the paths the view model requests, such as /api/v1/user/info, and choose
// which waiting request a reply goes to.
constexpr const char* kUser = "user/info";
constexpr const char* kCheckout = "checkout";

// The id "c1" resurfaces as the charged card in the payment info and as payment_method on a
// reload.
constexpr const char* kCard =
    R"({"id":"c1","holderName":"ANA","expMonth":3,"expYear":2027,"lastFourDigits":"1234","type":"CREDIT"})";
// The first selected option is the 3x one (id 4).
constexpr const char* kInstallments =
    R"([{"id":3,"text":"1x","numberOfInstallments":1,"selected":false},)"
    R"({"id":4,"text":"3x","numberOfInstallments":3,"selected":true},)"
    R"({"id":5,"text":"6x","numberOfInstallments":6,"selected":true}])";
// The same 1x option as above but with nothing selected, so a checkout built from it gives no
// option to charge.
constexpr const char* kNoneSelected =
    R"([{"id":3,"text":"1x","numberOfInstallments":1,"selected":false}])";

/// A checkout answer; an empty `revenue` leaves the key out.
std::string checkout(std::string card = kCard, std::string installments = kInstallments,
                     std::string revenue = "1890") {
    // Card and installments are spliced in as raw JSON, so passing "null" gives a JSON null rather
    // than a string. The payload's brace stays open here to let the optional revenue key be
    // appended.
    std::string payload = R"({"items":[{"label":"Tênis","amount":"R$ 19,90"}],)"
                          R"("totalAmount":"R$ 19,90","installmentOffer":"Sem juros",)"
                          R"("installments":)" +
                          installments + R"(,"selectedCard":)" + card;
    if (!revenue.empty())
        payload += R"(,"revenue":)" + revenue;
    // The first brace closes the payload and the second closes the answer around it.
    return R"({"payload":)" + payload + "}}";
}

// The argument goes in unquoted and must itself be complete JSON, normally an object.
std::string user(const char* payload) {
    return std::string(R"({"payload":)") + payload + "}";
}

const std::string kUserAnswer = user(R"({"firstName":"Ana","deviceTrusted":true})");
// Well-formed JSON that lacks the payload key, which tests a successful reply with nothing to
// decode, as opposed to a failed request.
constexpr const char* kNoPayload = R"({"next":"zembriopague://finalize"})";

// A 400 whose body carries a description; the tests expect it to surface as an APIError with that
// text, unlike the checkout's timeout, which surfaces as an HTTPError.
Reply userFails() {
    return Reply::body(400, R"({"message":{"description":"Sem usuário"}})");
}
Reply checkoutFails() {
    return Reply::urlError(URLError::Code::timedOut);
}

// Casting a null pointer yields null, so an empty error passes both casts and ends as "none". The
// prefix records the concrete error type, so a test fails if the right text arrives in the wrong
// type.
std::string describe(const ErrorPtr& error) {
    if (const auto* api = dynamic_cast<const APIError*>(error.get()))
        return "APIError " + api->description();
    if (const auto* http = dynamic_cast<const HTTPError*>(error.get()))
        return "HTTPError " + http->description();
    return error ? "other " + error->description() : "none";
}

// Flattens the payment info to one comparable line: card c1 charged 1990 in option 4 with revenue
// 1890 reads "c1 1990, option 4, revenue 1890". An absent info is just "none", while an absent
// revenue still prints the rest and ends in "revenue none".
std::string describe(const std::optional<PaymentInfo>& info) {
    if (!info)
        return "none";
    std::string text;
    for (const auto& method : info->paymentList)
        text += method->identifier() + " " + std::to_string(method->amount()) + ", ";
    return text + "option " + std::to_string(info->installment.identifier) + ", revenue " +
           (info->revenue ? std::to_string(*info->revenue) : "none");
}

// Each test gets a new fixture, but the rows of a table inside one test share its server, store
// and event list even when each row makes its own view model.
class FinalizeViewModelTest : public ::testing::Test {
protected:
    // The context is what the step hands to the screen; the tests put a "cardId" and an
    // "installment" holding JSON text in it. The default is empty, so the step names neither.
    std::shared_ptr<FinalizeViewModel> makeViewModel(StepContext context = {}) {
        return std::make_shared<FinalizeViewModel>(Step(Module::finalize, std::nullopt, context),
                                                   server_.client, defaultsStore(), purchase());
    }

    /// Loads and records each outcome in `events_`.
    void load(FinalizeViewModel& viewModel) {
        // The callbacks hold their own reference to the event list and none to the view model, so
        // they can still record after the view model is released.
        viewModel.load([events = events_] { events->push_back("success"); },
                       [events = events_](ErrorPtr error) {
                           events->push_back("failure " + describe(error));
                       });
    }
    /// Loads and answers both requests with success.
    void loadAnswered(FinalizeViewModel& viewModel, const std::string& checkoutAnswer) {
        load(viewModel);
        server_.answerRequestTo(kUser, kUserAnswer);
        server_.answerRequestTo(kCheckout, checkoutAnswer);
    }

    // Reads the query of the request at a position in the log, which counts from the start of the
    // test. A position past the end gives a marker entry instead of an empty map, because an empty
    // map is the expected query of the user request and would hide a request that was never sent.
    Query queryOf(std::size_t index) const {
        Query query;
        auto sent = server_.session->requests();
        if (index >= sent.size())
            return {{"missing request", std::to_string(index)}};
        // A URL without a query falls back to an empty list. An item without a value is kept as
        // "(no value)" so it differs from an absent one, and a repeated name keeps its last value.
        for (const auto& item : platform::URLComponents(sent[index].url)
                                    .queryItems()
                                    .value_or(std::vector<platform::URLQueryItem>{}))
            query[item.name] = item.value.value_or("(no value)");
        return query;
    }
    std::string pathOf(std::size_t index) const {
        auto sent = server_.session->requests();
        return index < sent.size() ? sent[index].url.path() : "missing";
    }
    // Three outcomes matter: nullopt means nothing was ever stored, which is different from a
    // stored false.
    std::optional<bool> storedDeviceTrusted() const {
        return defaultsStore().get<bool>(Persistence::deviceTrusted);
    }

    // Members are built in this order and destroyed in reverse, so the virtual time and the
    // temporary stores exist before the scripted client and outlive it.
    testing::VirtualTime time_;
    testing::TemporaryStores stores_;
    ScriptedClient server_;
    // Shared rather than held by value so that pending callbacks can own it too. Clear it in
    // place: assigning a new list would leave earlier callbacks writing to the old one.
    std::shared_ptr<std::vector<std::string>> events_ =
        std::make_shared<std::vector<std::string>>();
};

// Covers a first load, where no earlier answer can supply a card or option. The unreadable option
// has an id of 7 but lacks the other fields, and is expected to be dropped whole while the card
// beside it is still sent.
TEST_F(FinalizeViewModelTest, TheStepNamesTheCardAndOptionThatTheCheckoutIsPricedFor) {
    const std::string option = R"({"id":7,"text":"7x","numberOfInstallments":7,"selected":false})";
    struct Case {
        const char* name;
        StepContext context;
        Query query;
    };
    const Case cases[] = {
        {"neither", {}, {}},
        {"a card", {{"cardId", "c9"}}, {{"payment_method", "c9"}}},
        {"an option", {{"installment", option}}, {{"installment_id", "7"}}},
        {"both",
         {{"cardId", "c9"}, {"installment", option}},
         {{"payment_method", "c9"}, {"installment_id", "7"}}},
        {"an unreadable option",
         {{"cardId", "c9"}, {"installment", R"({"id":7})"}},
         {{"payment_method", "c9"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewModel = makeViewModel(c.context);
        // The log keeps the requests of earlier rows, so this row's user request sits at this
        // index and its checkout request at the next.
        std::size_t sent = server_.session->requests().size();
        load(*viewModel);

        // Both are in flight before either answers, the user request first.
        EXPECT_EQ(server_.session->waiting(), 2u);
        EXPECT_EQ(pathOf(sent), "/api/v1/user/info");
        EXPECT_EQ(pathOf(sent + 1), "/api/v1/checkout");
        EXPECT_EQ(queryOf(sent), Query{});
        EXPECT_EQ(queryOf(sent + 1), c.query);
        // The parsed argument must agree with the query: a value is present exactly when its
        // parameter is expected.
        EXPECT_EQ(viewModel->argument().cardIdentifier.has_value(),
                  c.query.contains("payment_method"));
        EXPECT_EQ(viewModel->argument().installment.has_value(),
                  c.query.contains("installment_id"));
        // Nothing is answered in this test, so without this the next row would find four requests
        // waiting instead of two.
        server_.session->dropWaiting();
    }
}

// One view model runs through all rows, alternating answers that give payment info with answers
// that do not, so a value left over from the previous answer would show. Missing card or selected
// option means no payment info at all, whereas missing revenue only leaves that part empty.
TEST_F(FinalizeViewModelTest,
       EachCheckoutAnswerChargesThePurchaseToTheSelectedCardInTheCurrentOption) {
    struct Case {
        const char* name;
        std::string answer;
        bool hasInfo;
        std::string paymentInfo;
    };
    // In order on one view model: each answer replaces what the one before derived.
    const Case cases[] = {
        {"a card and selected options", checkout(), true, "c1 1990, option 4, revenue 1890"},
        {"no selected card", checkout("null"), true, "none"},
        {"no revenue", checkout(kCard, kInstallments, ""), true, "c1 1990, option 4, revenue none"},
        {"no option selected", checkout(kCard, kNoneSelected), true, "none"},
        {"again a card and options", checkout(), true, "c1 1990, option 4, revenue 1890"},
        {"no payload", kNoPayload, false, "none"},
    };
    auto viewModel = makeViewModel();
    EXPECT_FALSE(viewModel->info());
    EXPECT_FALSE(viewModel->paymentInfo());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadAnswered(*viewModel, c.answer);
        EXPECT_EQ(viewModel->info().has_value(), c.hasInfo);
        EXPECT_EQ(describe(viewModel->paymentInfo()), c.paymentInfo);
    }
    // One success per row, six in all: an answer without a payload clears the info but still
    // counts as a successful load.
    EXPECT_EQ(*events_, std::vector<std::string>(std::size(cases), "success"));
}

// Precedence is decided for card and option separately. With only card c9 named by the step, the
// reload sends c9 together with option 4, the one selected in the previous answer.
TEST_F(FinalizeViewModelTest, AReloadPricesThePreviousAnswersCardAndOptionWhenTheStepNamesNone) {
    const std::string option = R"({"id":7,"text":"7x","numberOfInstallments":7,"selected":false})";
    struct Case {
        const char* name;
        StepContext context;
        Query reloadQuery;
    };
    const Case cases[] = {
        {"the step names none", {}, {{"payment_method", "c1"}, {"installment_id", "4"}}},
        {"the step names its own",
         {{"cardId", "c9"}, {"installment", option}},
         {{"payment_method", "c9"}, {"installment_id", "7"}}},
        {"the step names a card only",
         {{"cardId", "c9"}},
         {{"payment_method", "c9"}, {"installment_id", "4"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view model per row keeps the previous row's answer from supplying the card or
        // option.
        auto viewModel = makeViewModel(c.context);
        loadAnswered(*viewModel, checkout());
        load(*viewModel);
        // The checkout request goes out second, so the reload's is the last in the log.
        EXPECT_EQ(queryOf(server_.session->requests().size() - 1), c.reloadQuery);
        server_.session->dropWaiting();
    }
}

// The two requests weigh differently. A failed user request is reported but the load still ends in
// success, as in the user error followed by "success"; a failed checkout is reported and no
// success follows, whichever answer comes first. When the first reply succeeds, nothing is
// recorded until the second arrives.
TEST_F(FinalizeViewModelTest,
       TheLoadReportsEachFailureAsItArrivesAndSucceedsOnceBothAnsweredUnlessTheCheckoutFailed) {
    const std::string checkoutAnswer = checkout();
    const Reply userOk = Reply::body(200, kUserAnswer);
    const Reply checkoutOk = Reply::body(200, checkoutAnswer);
    const std::string userError = "failure APIError Sem usuário";
    // The checkout's URL error for a timeout is expected to arrive converted, so it reads as an
    // HTTPError.
    const std::string checkoutError = "failure HTTPError timeout";
    struct Case {
        const char* name;
        const char* first; // answered first; the other request second
        Reply firstReply;
        Reply secondReply;
        std::vector<std::string> afterFirst;
        std::vector<std::string> afterBoth;
    };
    const Case cases[] = {
        {"both succeed, user first", kUser, userOk, checkoutOk, {}, {"success"}},
        {"both succeed, checkout first", kCheckout, checkoutOk, userOk, {}, {"success"}},
        {"the user fails first",
         kUser,
         userFails(),
         checkoutOk,
         {userError},
         {userError, "success"}},
        {"the user fails last", kCheckout, checkoutOk, userFails(), {}, {userError, "success"}},
        {"the checkout fails first",
         kCheckout,
         checkoutFails(),
         userOk,
         {checkoutError},
         {checkoutError}},
        {"the checkout fails last", kUser, userOk, checkoutFails(), {}, {checkoutError}},
        {"both fail, user first",
         kUser,
         userFails(),
         checkoutFails(),
         {userError},
         {userError, checkoutError}},
        {"both fail, checkout first",
         kCheckout,
         checkoutFails(),
         userFails(),
         {checkoutError},
         {checkoutError, userError}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events_->clear();
        auto viewModel = makeViewModel();
        load(*viewModel);
        server_.replyTo(c.first, c.firstReply);
        EXPECT_EQ(*events_, c.afterFirst);
        // This compares pointers, not text. It works because the rows store kUser or kCheckout
        // themselves; a row with its own copy of the string could pick the wrong request.
        server_.replyTo(c.first == kUser ? kCheckout : kUser, c.secondReply);
        EXPECT_EQ(*events_, c.afterBoth);
    }
}

// A reply that arrives but cannot be used resets the user: the name becomes empty and the stored
// trust false. That includes a payload naming "Bia" without deviceTrusted, where the name is not
// kept either. A failed request changes nothing, so "Ana" and true remain.
TEST_F(FinalizeViewModelTest, TheUserAnswerSetsTheFirstNameAndStoresWhetherTheDeviceIsTrusted) {
    struct Case {
        const char* name;
        Reply reply;
        std::string firstName;
        std::optional<bool> stored;
    };
    // Each starts after a load that greeted "Ana" on a trusted device.
    const Case cases[] = {
        {"an untrusted device",
         Reply::body(200, user(R"({"firstName":"Bia","deviceTrusted":false})")), "Bia", false},
        {"no payload", Reply::body(200, kNoPayload), "", false},
        {"a payload without deviceTrusted", Reply::body(200, user(R"({"firstName":"Bia"})")), "",
         false},
        {"a failed request", userFails(), "Ana", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events_->clear();
        auto viewModel = makeViewModel();
        // Sets the starting point again for each row, since the store still holds what the
        // previous row left. Starting from true also makes a stored false visible as a change.
        loadAnswered(*viewModel, checkout());
        ASSERT_EQ(viewModel->firstName(), "Ana");
        ASSERT_EQ(storedDeviceTrusted(), true);

        load(*viewModel);
        server_.replyTo(kUser, c.reply);
        server_.answerRequestTo(kCheckout, checkout());
        EXPECT_EQ(viewModel->firstName(), c.firstName);
        EXPECT_EQ(storedDeviceTrusted(), c.stored);
        // Only the last event is checked, because the failed request row records its failure
        // between the two successes.
        EXPECT_EQ(events_->back(), "success");
    }
}

// A load in flight must finish for its caller even when the screen is gone, but must not write on
// behalf of the released view model.
TEST_F(FinalizeViewModelTest, AReleasedViewModelStoresNothingYetTheLoadStillCompletes) {
    auto viewModel = makeViewModel();
    load(*viewModel);
    // Drops the test's only reference while both requests are still waiting.
    viewModel.reset();

    server_.answerRequestTo(kCheckout, checkout());
    server_.answerRequestTo(kUser, kUserAnswer);
    EXPECT_EQ(*events_, std::vector<std::string>{"success"});
    // The user answer said the device is trusted, so finding nothing, rather than false, shows
    // that it was not written.
    EXPECT_EQ(storedDeviceTrusted(), std::nullopt);
}

// Needs no server or store, so it runs without the fixture. Submit states are built both with and
// without their optional values to pin the defaults.
TEST(FinalizeViewStateTest, EachCaseCarriesItsValuesAndTheOptionalOnesDefaultToNone) {
    int completions = 0;
    auto count = [&] { ++completions; };
    const FinalizeViewState states[] = {
        FinalizeViewState::updating(),
        FinalizeViewState::error(HTTPError::timeout()),
        FinalizeViewState::submitSucceeded(),
        FinalizeViewState::submitSucceeded(count),
        FinalizeViewState::submitError(),
        FinalizeViewState::submitError("Saldo insuficiente", count),
        FinalizeViewState::routing(Step(Module::card, "list")),
        FinalizeViewState::fetching(),
        FinalizeViewState::submitting(),
        FinalizeViewState::logingOut(),
        FinalizeViewState::logoutSucceeded(),
        FinalizeViewState::logoutError(),
    };
    std::vector<std::string> read;
    for (const auto& state : states) {
        // The branches must be resolved at compile time, since members such as completion or
        // message exist only in some alternatives and an ordinary if would not compile for the
        // rest. The type is decayed first because the visitor receives a const reference, which
        // would match none of the names.
        read.push_back(std::visit(
            [](const auto& c) -> std::string {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, FinalizeViewState::Updating>)
                    return c.content ? "updating with content" : "updating";
                else if constexpr (std::is_same_v<C, FinalizeViewState::Error>)
                    return "error " + describe(c.error);
                else if constexpr (std::is_same_v<C, FinalizeViewState::SubmitSucceeded>)
                    return c.completion ? "submitSucceeded, completion" : "submitSucceeded";
                else if constexpr (std::is_same_v<C, FinalizeViewState::SubmitError>) {
                    // Calling it shows that the state carries the given callback and not merely
                    // some non-empty one.
                    if (c.completion)
                        c.completion();
                    return "submitError " + c.message.value_or("none") +
                           (c.completion ? ", completion" : "");
                } else if constexpr (std::is_same_v<C, FinalizeViewState::Routing>)
                    return "routing " + std::string(toString(c.next.module));
                else
                    return "plain";
            },
            state));
    }
    EXPECT_EQ(read, (std::vector<std::string>{
                        "updating", "error HTTPError timeout", "submitSucceeded",
                        "submitSucceeded, completion", "submitError none",
                        "submitError Saldo insuficiente, completion", "routing card", "plain",
                        "plain", "plain", "plain", "plain"}));
    // Two states carry the counter, but the visitor only checks that the succeeded one has it and
    // calls the failed one's, which gives one call.
    EXPECT_EQ(completions, 1);
}

} // namespace
} // namespace tessaline::screentest
