// The sandbox server walked road by road as the kit walks it: the kit's own requests, the
// headers its token handling would carry, and each answer's next step as the kit reads it.

#include "tools/SandboxFixture.hpp"

#include <tessaline/PaymentRequest.hpp>

#include "flow/auth/AuthResponse.hpp"
#include "flow/core/MainRequest.hpp"
#include "flow/handlers/LogoutRequest.hpp"
#include "foundation/records/ResetRequest.hpp"
#include "screens/card/AddCardRequest.hpp"
#include "screens/card/ListCardsRequest.hpp"
#include "screens/password/RegisterPasswordRequest.hpp"
#include "screens/password/ResetPasswordRequest.hpp"
#include "screens/pay/FinalizeFirstNameRequest.hpp"
#include "screens/pay/FinalizeInfoRequest.hpp"
#include "screens/pay/PayRequest.hpp"
#include "screens/phone_and_code/AutheticateWithCodeRequest.hpp"
#include "screens/phone_and_code/ResetValidateCodeRequest.hpp"
#include "screens/phone_and_code/SendCodeRequest.hpp"
#include "screens/phone_and_code/SendPhoneRequest.hpp"
#include "screens/phone_and_code/SignUpCodeRequest.hpp"
#include "screens/phone_and_code/ValidateCodeRequest.hpp"
#include "screens/profile/ProfileRequest.hpp"
#include "screens/reset/ResetVerificationRequest.hpp"
#include "screens/trust_device/SafeDeviceRequest.hpp"
#include "screens/welcome/WelcomeRequest.hpp"
#include "sdk/payment_view/PaymentViewRequest.hpp"
#include "ui/formatter/PhoneFormatter.hpp"
#include "ui/validator/CPFValidator.hpp"
#include "ui/validator/CardValidator.hpp"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tessaline::sandbox {
namespace {

// Held as std::string so that they can be joined into step texts and handed to the requests. The
// phone is in the transport form, which is also the key for server_->buyer(phone).
const std::string phone(demo::phoneTransport);
const std::string code(demo::smsCode);
const std::string password(demo::password);
const std::string newPassword(demo::newPassword);
// The masked phone the welcome and code screens show, as a step text carries it.
const std::string shownPhone = "(11)%20*****-4321";
// Without a query, this also demands an empty context, because expectStep compares module,
// endpoint and context.
const std::string summary = "zembriopague://finalize";
const std::string signInPhone = "zembriopague://validation/phone?mode=signIn";

// Makes a new purchase on each call. The amount 1990 is the one pay() puts in its payment method,
// so checkout and payment agree.
std::shared_ptr<PaymentRequest> purchase() {
    return std::make_shared<PaymentRequest>(1990);
}

// Without a password the answer depends on the device: a trusted one pays at once, another is led
// to finalize/confirmation and must send the payment again with the password. The parameter hides
// the file's constant of the same name, so a hop that wants the password has to pass it.
PayRequest pay(const std::string& card, std::optional<std::int64_t> installment = 1,
               std::optional<std::string> password = std::nullopt) {
    return PayRequest({PaymentMethod::create(card, 1990)}, installment, std::move(password));
}

// Takes the year in two digits, as the card form does, while the server stores four: a card typed
// with 33 is later found with expYear 2033.
CardAddition typedCard(std::string_view number, int month, int year) {
    return {std::string(number), std::string(demo::cardHolder), month, year,
            std::string(demo::cardSecurityCode)};
}

// Builds the option as the buyer's choice: option(3) has the number 3 and the text "3x" and is
// marked selected.
Installment option(std::int64_t number) {
    return {number, std::to_string(number) + "x", number, /*selected=*/true};
}

// Tells at compile time whether an answer can change the kit's token. Responses without the member
// still compile in walkOne and leave the token as it was.
template <class T>
concept CarriesToken = requires(const T& payload) {
    payload.authToken;
};

// Lets a test write a flow as a list of hops. hop() packs a typed request with its expectations,
// and walkOne() later sends it and carries the tokens on to the next hop.
class SandboxRoadsTest : public SandboxFixture {
public:
    /// One request of a road: sent with the kit's headers, its answer read as the kit reads it
    /// (the token stored or cleared, the checkout token kept), its next step compared with the
    /// expected one ("" for none) and its payload checked when asked.
    struct Hop {
        std::string label;
        // Hides the request's type, so hops with different requests and responses fit in one
        // vector. The headers come by reference because a token received in one hop must be sent
        // in the next.
        std::function<void(SandboxRoadsTest&, KitHeaders&)> run;
    };

    // Nothing is sent here. The request, the expected step and the check move into the closure and
    // are used when the hop runs. R is deduced from the request, which also fixes the payload type
    // that the check receives.
    template <class R>
    static Hop hop(std::string label, R request, std::string next,
                   std::function<void(const typename R::Response&)> check = nullptr) {
        return {label, [request = std::move(request), next = std::move(next),
                        check = std::move(check)](SandboxRoadsTest& test, KitHeaders& kit) {
                    test.walkOne(request, kit, next, check);
                }};
    }

    // An ASSERT here leaves only this function, so a caller that must stop has to wrap the call in
    // ASSERT_NO_FATAL_FAILURE, as the road test does.
    template <class R>
    void walkOne(const R& request, KitHeaders& kit, const std::string& next,
                 const std::function<void(const typename R::Response&)>& check) {
        // The headers are built before the answer is read, so a request carries the tokens of the
        // earlier hops and never the one it is about to receive.
        auto answer = decodedAnswer<typename R::Response>(send(request, kit.headers()));
        ASSERT_TRUE(answer.payload) << "the kit fails an answer without its payload";
        // Assigned even when the answer holds no token: that is how a logout clears the kit's
        // session.
        if constexpr (CarriesToken<typename R::Response>)
            kit.authToken = answer.payload->authToken;
        // Only the opening of a purchase yields a checkout token. The other hops leave it alone,
        // so it goes along up to the payment.
        if constexpr (std::same_as<typename R::Response, MainResponse>)
            kit.checkoutToken = answer.payload->checkoutToken;
        if (next.empty()) {
            // The step is dereferenced only for the failure message, which is built only when a
            // step is present.
            EXPECT_FALSE(answer.next) << StepParser::deParse(*answer.next);
        } else if (next.ends_with("?*")) {
            ASSERT_TRUE(answer.next);
            const auto expected = parsedStep(next.substr(0, next.size() - 2));
            EXPECT_EQ(answer.next->module, expected.module);
            EXPECT_EQ(answer.next->endpoint, expected.endpoint);
        } else {
            expectStep(answer.next, next);
        }
        // Runs after the tokens are stored and the step is compared. The payload is known to exist
        // here, so a check may read it directly.
        if (check)
            check(*answer.payload);
    }

protected:
    // otherLink carries a whole step text, percent-encoded so that its own "?" and "=" stay inside
    // the value. Decoded, it is the same text as signInPhone.
    static std::string welcomeStep() {
        return "zembriopague://welcome?name=Maria%20Silva%20Souza&phone=" + shownPhone +
               "&otherLink=zembriopague%3A%2F%2Fvalidation%2Fphone%3Fmode%3DsignIn";
    }
};

// One complete walk from purchase to payment, together with the state it starts from and the state
// it must leave behind.
struct Road {
    std::string name;
    // The buyers the server knows at the start. With none, as in the sign-up road, the walk itself
    // has to create the buyer.
    std::vector<SandboxServer::Buyer> seed;
    // The headers at the start. The test walks with a copy, so the hops never change the road's
    // own value.
    KitHeaders kit;
    // Called once the road's server is running. The requests and checks are built then, from
    // values the closure holds.
    std::function<std::vector<SandboxRoadsTest::Hop>()> hops;
    /// The buyer and the kit's token after the road.
    std::function<void(const SandboxServer::Buyer&, const KitHeaders&)> expectState;
};

// Comes after Road because Road needs the complete Hop type, and derives from SandboxRoadsTest to
// reach the protected welcomeStep().
class SandboxRoadWalk : public SandboxRoadsTest {
public:
    // The hop closures capture by value because they run after this function has returned.
    // Capturing the local helpers by reference would leave them dangling.
    static std::vector<Road> roads() {
        // Makes a check of the summary's selected card and installment. Without a card, nullopt is
        // compared with the empty selection, so selects(std::nullopt, 1) means no card and still
        // one installment.
        const auto selects = [](std::optional<std::string> card, std::int64_t installments) {
            return std::function<void(const FinalizeInfo&)>([=](const FinalizeInfo& info) {
                EXPECT_EQ(info.selectedCard.transform([](const Card& c) { return c.identifier; }),
                          card);
                // Stops the check before the dereference below when the summary offers no current
                // installment.
                ASSERT_TRUE(info.currentInstallment());
                EXPECT_EQ(info.currentInstallment()->number, installments);
            });
        };
        const auto cardCount = [](std::size_t count) {
            return std::function<void(const ListCardsResponse&)>(
                [=](const ListCardsResponse& list) { EXPECT_EQ(list.cards.size(), count); });
        };
        // The final number in the payment token counts the payments, not the cards: paying with
        // sandbox-card-2 as the first payment also gives sandbox-card-payment-1.
        const auto paid = [](const std::string& token) {
            return "zembriopague://finish?paymentData=" + token;
        };
        // Its context is the one-click screen's own test.
        const std::string oneClick = "zembriopague://finalize/oneclick?*";
        // The welcome road shows the masked phone, because the buyer has not typed one. After a
        // typed phone, the step carries the number in full.
        const auto welcomeCode = "zembriopague://validation/code?mode=welcome&phone=" + shownPhone;
        // Both seeds hold session-1 and the demo card. They differ only in the trusted device,
        // which decides whether a purchase opens on the welcome or the one-click screen.
        const auto signedIn = signedInBuyer();
        const auto trusted = signedInBuyer(/*trustsDevice=*/true);
        return {
            {"sign-up",
             {},
             {},
             [=] {
                 // Starts with no buyer and no session; the sign-up code brings the token that the
                 // later hops carry. Trust is declined, so the first Pagar only leads to the
                 // confirmation, and the same payment with the password completes it. The 3x
                 // choice is sent with the summary and again with both payments.
                 return std::vector<Hop>{
                     hop("widgets", PaymentViewRequest(purchase()), "zembriopague://main"),
                     hop("purchase", MainRequest(purchase()), "zembriopague://login"),
                     hop("phone", SendPhoneRequest(phone),
                         "zembriopague://validation/code?mode=signUp&phone=" + phone),
                     hop("resend", SendCodeRequest(phone), ""),
                     hop("code", SignUpCodeRequest(phone, code),
                         "zembriopague://pin?mode=register"),
                     hop("password", RegisterPasswordRequest(password, password),
                         "zembriopague://profile"),
                     hop("profile",
                         ProfileRequest({{"name", std::string(demo::name)},
                                         {"email", std::string(demo::email)},
                                         {"cpf", std::string(demo::cpf)}}),
                         "zembriopague://device/trust"),
                     hop("trust: not now", SafeDeviceRequest(false), summary),
                     hop("empty summary", FinalizeInfoRequest(std::nullopt, std::nullopt), "",
                         selects(std::nullopt, 1)),
                     hop("first name", FinalizeFirstNameRequest(), "",
                         std::function<void(const FinalizeFirstNameResponse&)>(
                             [](const FinalizeFirstNameResponse& user) {
                                 // The answer comes after "trust: not now", so the device must
                                 // still count as untrusted.
                                 EXPECT_EQ(user.firstName, demo::firstName);
                                 EXPECT_FALSE(user.deviceTrusted);
                             })),
                     hop("add card",
                         AddCardRequest(typedCard(demo::cardNumber, demo::cardExpMonth, 34)),
                         "zembriopague://card/list?selectedCard=sandbox-card-1"),
                     hop("card list", ListCardsRequest(), "", cardCount(1)),
                     hop("3x", FinalizeInfoRequest("sandbox-card-1", option(3)), "",
                         selects("sandbox-card-1", 3)),
                     hop("Pagar", pay("sandbox-card-1", 3), "zembriopague://finalize/confirmation"),
                     hop("password", pay("sandbox-card-1", 3, password),
                         paid("sandbox-card-payment-1")),
                 };
             },
             [](const SandboxServer::Buyer& buyer, const KitHeaders& kit) {
                 // Compares the stored buyer with what the profile hop sent, to show that the
                 // answers were backed by a real change on the server.
                 EXPECT_EQ(buyer.name, demo::name);
                 EXPECT_EQ(buyer.email, demo::email);
                 EXPECT_EQ(buyer.cpf, demo::cpf);
                 EXPECT_EQ(buyer.password, password);
                 // Fatal, because the lines below index the first card.
                 ASSERT_EQ(buyer.cards.size(), 1u);
                 EXPECT_EQ(buyer.cards[0].lastFourDigits, demo::cardLastFour);
                 EXPECT_EQ(buyer.cards[0].brand, demo::cardBrand);
                 EXPECT_EQ(buyer.cards[0].expYear, demo::cardExpYear);
                 // Declining trust must leave no device behind, although each request named one in
                 // its headers.
                 EXPECT_TRUE(buyer.trustedDevices.empty());
                 ASSERT_TRUE(kit.authToken);
                 // The server must hold exactly one session, and it must be the one the kit ended
                 // up with.
                 EXPECT_EQ(buyer.serverTokens, std::vector<std::string>{*kit.authToken});
             }},
            {"reset",
             {signedIn},
             {.authToken = "session-1"},
             [=] {
                 // The device is not trusted, so a signed-in buyer still passes the welcome code
                 // and needs the password to pay. The second ResetRequest comes after the CPF
                 // check and the reset code is still accepted, so a resend keeps that check. The
                 // road ends by paying with the new password, which shows that the change took
                 // effect.
                 return std::vector<Hop>{
                     hop("purchase", MainRequest(purchase()), welcomeStep()),
                     hop("continue", WelcomeRequest(), welcomeCode),
                     hop("code", ValidateCodeRequest(code), "zembriopague://device/trust"),
                     hop("trust: not now", SafeDeviceRequest(false), summary),
                     hop("summary", FinalizeInfoRequest(std::nullopt, std::nullopt), "",
                         selects("sandbox-card-1", 1)),
                     hop("Pagar", pay("sandbox-card-1"), "zembriopague://finalize/confirmation"),
                     hop("forgot password", ResetRequest(), "zembriopague://reset"),
                     hop("CPF", ResetVerificationRequest(std::string(demo::cpfMasked)),
                         "zembriopague://validation/code?mode=reset&phone=" + shownPhone),
                     hop("resend", ResetRequest(), "zembriopague://reset"),
                     hop("code (reset)", ResetValidateCodeRequest(code),
                         "zembriopague://pin?mode=reset"),
                     hop("new password", ResetPasswordRequest(newPassword, newPassword), summary),
                     hop("summary", FinalizeInfoRequest(std::nullopt, std::nullopt), "",
                         selects("sandbox-card-1", 1)),
                     hop("Pagar", pay("sandbox-card-1"), "zembriopague://finalize/confirmation"),
                     hop("the new password", pay("sandbox-card-1", 1, newPassword),
                         paid("sandbox-card-payment-1")),
                 };
             },
             [](const SandboxServer::Buyer& buyer, const KitHeaders& kit) {
                 // The payment hop has already used this password; here the stored value itself is
                 // compared.
                 EXPECT_EQ(buyer.password, newPassword);
                 EXPECT_TRUE(buyer.trustedDevices.empty());
                 ASSERT_TRUE(kit.authToken);
                 EXPECT_EQ(buyer.serverTokens, std::vector<std::string>{*kit.authToken})
                     << "the code renewed the session";
             }},
            {"trust-and-card-list",
             {signedIn},
             {.authToken = "session-1"},
             [=] {
                 // Allowing trust changes the end of the road: Pagar without a password goes
                 // straight to finish. The second card becomes sandbox-card-2, the list grows from
                 // one to two, and choosing the card without an installment falls back to 1.
                 return std::vector<Hop>{
                     hop("purchase", MainRequest(purchase()), welcomeStep()),
                     hop("continue", WelcomeRequest(), welcomeCode),
                     hop("code", ValidateCodeRequest(code), "zembriopague://device/trust"),
                     hop("trust: allow", SafeDeviceRequest(true), summary),
                     hop("summary", FinalizeInfoRequest(std::nullopt, std::nullopt), "",
                         selects("sandbox-card-1", 1)),
                     hop("card list", ListCardsRequest(), "", cardCount(1)),
                     hop("add a second card",
                         AddCardRequest(typedCard(demo::secondCardNumber, 3, 33)),
                         "zembriopague://card/list?selectedCard=sandbox-card-2"),
                     hop("card list", ListCardsRequest(), "", cardCount(2)),
                     hop("choose it", FinalizeInfoRequest("sandbox-card-2", std::nullopt), "",
                         selects("sandbox-card-2", 1)),
                     hop("Pagar", pay("sandbox-card-2"), paid("sandbox-card-payment-1")),
                 };
             },
             [](const SandboxServer::Buyer& buyer, const KitHeaders&) {
                 // "device-1" is the default Device-Id of KitHeaders, so trust is recorded for the
                 // device that sent the request.
                 EXPECT_EQ(buyer.trustedDevices, std::vector<std::string>{"device-1"});
                 ASSERT_EQ(buyer.cards.size(), 2u);
                 // The seeded card keeps index 0 and the added one follows it.
                 EXPECT_EQ(buyer.cards[1].lastFourDigits, demo::secondCardLastFour);
                 EXPECT_EQ(buyer.cards[1].brand, demo::secondCardBrand);
                 EXPECT_EQ(buyer.cards[1].expYear, 2033);
             }},
            {"one-click",
             {trusted},
             {.authToken = "session-1"},
             [=] {
                 // Session and device are both known, so the purchase skips welcome and code, and
                 // the payment needs no password.
                 return std::vector<Hop>{
                     hop("purchase", MainRequest(purchase()), oneClick),
                     hop("countdown runs out", pay("sandbox-card-1"),
                         paid("sandbox-card-payment-1")),
                 };
             },
             [](const SandboxServer::Buyer& buyer, const KitHeaders& kit) {
                 // No code is entered on this road, so nothing renews the session: kit and server
                 // still hold the token they started with.
                 EXPECT_EQ(kit.authToken, "session-1");
                 EXPECT_EQ(buyer.serverTokens, std::vector<std::string>{"session-1"});
             }},
            {"not-me",
             {trusted},
             {.authToken = "session-1"},
             [=] {
                 // Leaving one-click for the summary keeps the session; only the logout ends it.
                 // The device stays trusted through the logout: after the new sign-in the code
                 // leads to the summary instead of the trust question, and Pagar works without a
                 // password.
                 return std::vector<Hop>{
                     hop("purchase", MainRequest(purchase()), oneClick),
                     hop("cancel: the summary", FinalizeInfoRequest(std::nullopt, std::nullopt), "",
                         selects("sandbox-card-1", 1)),
                     hop("not me", LogoutRequest(), signInPhone),
                     hop("phone", SendPhoneRequest(phone),
                         "zembriopague://validation/code?mode=signIn&phone=" + phone),
                     hop("code", AutheticateWithCodeRequest(phone, code), summary,
                         std::function<void(const AuthenticateWithCodeResponse&)>(
                             [](const AuthenticateWithCodeResponse& answer) {
                                 EXPECT_TRUE(answer.userId);
                             })),
                     hop("summary", FinalizeInfoRequest(std::nullopt, std::nullopt), "",
                         selects("sandbox-card-1", 1)),
                     hop("Pagar", pay("sandbox-card-1"), paid("sandbox-card-payment-1")),
                 };
             },
             [](const SandboxServer::Buyer& buyer, const KitHeaders& kit) {
                 // The new token must differ from session-1 and be the only one on the server, so
                 // both the fresh sign-in and the end of the old session are shown.
                 ASSERT_TRUE(kit.authToken);
                 EXPECT_NE(kit.authToken, "session-1");
                 EXPECT_EQ(buyer.serverTokens, std::vector<std::string>{*kit.authToken})
                     << "the signed-out session is revoked";
             }},
        };
    }
};

// Walks each road on its own server and then compares three things: the buyer and token the road
// expects, the single payment, and the status of each exchange.
TEST_F(SandboxRoadWalk, EveryRoadLeadsFromThePurchaseToThePaymentAsTheKitWalksIt) {
    for (const auto& road : roads()) {
        SCOPED_TRACE(road.name);
        // A new server for each road restarts the card and payment numbers, so each road can
        // expect sandbox-card-payment-1. The macro is needed because an ASSERT inside start() ends
        // only start().
        ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = road.seed}));
        KitHeaders kit = road.kit;

        for (const auto& step : road.hops()) {
            SCOPED_TRACE(step.label);
            // A failed hop ends the test, since the following hops depend on its tokens and on the
            // server's state.
            ASSERT_NO_FATAL_FAILURE(step.run(*this, kit));
        }

        const auto buyer = server_->buyer(phone);
        ASSERT_TRUE(buyer);
        road.expectState(*buyer, kit);
        // Exactly one payment: a Pagar that was only led to the confirmation must not have been
        // recorded as paid.
        ASSERT_EQ(server_->payments().size(), 1u);
        // Ties the payment to the checkout that the purchase hop opened.
        EXPECT_EQ(server_->payments()[0].checkoutToken, kit.checkoutToken);
        // Catches an error status in the server's own record, whichever hop it belongs to.
        for (const auto& exchange : server_->exchanges())
            EXPECT_EQ(exchange.status, 200) << exchange.method << " " << exchange.path;
    }
}

// Names the module and endpoint directly, without the step parser's reading of an expected text
// that the road hops rely on.
TEST_F(SandboxRoadsTest, OneClickIsOfferedToABuyerSignedInOnATrustedDevice) {
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer(/*trustsDevice=*/true)}}));

    auto answer = decodedAnswer<MainResponse>(
        send(MainRequest(purchase()), KitHeaders{.authToken = "session-1"}.headers()));

    ASSERT_TRUE(answer.next);
    EXPECT_EQ(answer.next->module, Module::finalize);
    EXPECT_EQ(answer.next->endpoint, "oneclick");
}

TEST_F(SandboxRoadsTest, AWrongCodeIsRefusedWithoutASessionAndTheRightOneGoesOn) {
    struct Case {
        std::string name;
        // Performs whatever leads up to the code and then sends it, so one loop can try wrong and
        // right codes on each of the four ways.
        std::function<httplib::Result(SandboxRoadsTest&, const std::string& code)> send;
        bool known;
    };
    const auto headers = KitHeaders{.authToken = "session-1"}.headers();
    for (const auto& c : std::vector<Case>{
             {"sign-in",
              [&](SandboxRoadsTest&t, const std::string&code) {
                  return t.send(AutheticateWithCodeRequest(phone, code), headers);
              },
              true},
             {"welcome",
              [&](SandboxRoadsTest&t, const std::string&code) {
                  return t.send(ValidateCodeRequest(code), headers);
              },
              true},
             {"sign-up",
              [&](SandboxRoadsTest&t, const std::string&code) {
                  // Signing up needs a phone the server does not know; the demo phone would be
                  // refused as already registered.
                  return t.send(SignUpCodeRequest("5511912345678", code), headers);
              },
              false},
             {"reset",
              [&](SandboxRoadsTest&t, const std::string&code) {
                  // A reset code is taken only after the reset request and the CPF check. Both are
                  // repeated on each call, so each code meets the same state.
                  t.send(ResetRequest(), headers);
                  t.send(ResetVerificationRequest(std::string(demo::cpfMasked)), headers);
                  return t.send(ResetValidateCodeRequest(code), headers);
              },
              true},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer()}}));

        // The codes include one with six digits, the length of the right code, and one with five.
        // Each must get the same 422 and the same text, so a wrong length is not reported
        // differently from a wrong value.
        for (const std::string wrong : {"000000", "13579", ""}) {
            auto error = errorAnswer(c.send(*this, wrong), 422);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->description(), "Código inválido");
            EXPECT_FALSE(error->next()) << "the buyer stays on the code screen";
        }
        // After the refusals the old session is still the only one, and the attempted sign-up has
        // created no buyer.
        EXPECT_EQ(server_->buyer(phone)->serverTokens, std::vector<std::string>{"session-1"});
        EXPECT_FALSE(server_->buyer("5511912345678"));

        // Sent to the same server, so the refused attempts must not have blocked the right code.
        auto right = decodedAnswer<AuthResponse>(c.send(*this, code));

        ASSERT_TRUE(right.payload);
        EXPECT_TRUE(right.payload->authToken);
        EXPECT_TRUE(right.next);
    }
}

// Keeps one checkout for both attempts: the refusal must record nothing and must leave the
// checkout payable.
TEST_F(SandboxRoadsTest, AWrongPaymentPasswordIsRefusedAndARetryWithTheRightOnePays) {
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer()}}));
    KitHeaders kit{.authToken = "session-1"};
    // The payment needs the checkout token from this answer. walkOne() is not used here, so the
    // token is copied by hand.
    auto opened = decodedAnswer<MainResponse>(send(MainRequest(purchase()), kit.headers()));
    ASSERT_TRUE(opened.payload);
    kit.checkoutToken = opened.payload->checkoutToken;

    auto error = errorAnswer(send(pay("sandbox-card-1", 1, "9999"), kit.headers()), 422);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), "Senha incorreta");
    EXPECT_TRUE(server_->payments().empty());

    auto paid = decodedAnswer<PayResponse>(send(pay("sandbox-card-1", 1, password), kit.headers()));
    ASSERT_TRUE(paid.payload);
    EXPECT_TRUE(paid.payload->payment);
    ASSERT_EQ(server_->payments().size(), 1u);
    // The server must note that the password was given, which separates this payment from one on a
    // trusted device.
    EXPECT_TRUE(server_->payments()[0].withPassword);
}

// Sends each kind of signed-in request with no token, a revoked one and an unknown one. All must
// answer 401 with the step to the phone entry and change nothing.
TEST_F(SandboxRoadsTest, SignedInRequestsWithoutAValidTokenLeadToThePhoneEntryInSignInMode) {
    auto buyer = signedInBuyer();
    // Added as a second valid session, so that the logout below revokes a token that really worked
    // while session-1 stays usable.
    buyer.serverTokens.push_back("revoked");
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {buyer}}));
    KitHeaders kit{.authToken = "session-1"};
    // Opened with the valid session, so the requests below carry a genuine checkout token and lack
    // only a valid session.
    auto opened = decodedAnswer<MainResponse>(send(MainRequest(purchase()), kit.headers()));
    ASSERT_TRUE(opened.payload);
    decodedAnswer<AuthResponse>(
        send(LogoutRequest(), KitHeaders{.authToken = "revoked"}.headers()));

    // Held through the base type because send() needs only HTTPRequest. The requests are made once
    // and sent again for each of the three tokens.
    std::vector<std::unique_ptr<HTTPRequest>> requests;
    requests.push_back(std::make_unique<WelcomeRequest>());
    requests.push_back(std::make_unique<ValidateCodeRequest>(code));
    requests.push_back(std::make_unique<RegisterPasswordRequest>(password, password));
    // Parameters is written out because make_unique cannot deduce a type from a bare braced list.
    requests.push_back(std::make_unique<ProfileRequest>(
        Parameters{{"name", "Maria"}, {"email", "maria@example.com"}, {"cpf", "12345678909"}}));
    requests.push_back(std::make_unique<SafeDeviceRequest>(true));
    requests.push_back(std::make_unique<ListCardsRequest>());
    requests.push_back(std::make_unique<AddCardRequest>(typedCard(demo::cardNumber, 12, 34)));
    requests.push_back(std::make_unique<FinalizeInfoRequest>(std::nullopt, std::nullopt));
    requests.push_back(std::make_unique<FinalizeFirstNameRequest>());
    // Carries the right password, so a refusal can come only from the token.
    requests.push_back(std::make_unique<PayRequest>(pay("sandbox-card-1", 1, password)));
    requests.push_back(std::make_unique<ResetRequest>());
    requests.push_back(std::make_unique<ResetVerificationRequest>(std::string(demo::cpfMasked)));
    requests.push_back(std::make_unique<ResetValidateCodeRequest>(code));
    requests.push_back(std::make_unique<ResetPasswordRequest>(password, password));
    requests.push_back(std::make_unique<LogoutRequest>());
    for (const auto& token : {std::optional<std::string>(), std::optional<std::string>("revoked"),
                              std::optional<std::string>("nobody")}) {
        for (const auto& request : requests) {
            // Names the token and the path, since the same assertions run for 15 requests with
            // three tokens each.
            SCOPED_TRACE(token.value_or("no token") + " " + request->path());
            auto error = errorAnswer(
                send(*request,
                     KitHeaders{.authToken = token, .checkoutToken = opened.payload->checkoutToken}
                         .headers()),
                401);
            ASSERT_TRUE(error);
            ASSERT_TRUE(error->next());
            expectStep(error->next(), signInPhone);
        }
    }
    // The requests held correct codes, passwords and card data. Had one been carried out before
    // the token was checked, the sessions, cards, trusted devices or payments would show it.
    const auto after = server_->buyer(phone);
    EXPECT_EQ(after->serverTokens, std::vector<std::string>{"session-1"});
    EXPECT_EQ(after->cards.size(), 1u);
    EXPECT_TRUE(after->trustedDevices.empty());
    EXPECT_TRUE(server_->payments().empty());
}

TEST_F(SandboxRoadsTest, AccountStepsOutOfTheirOrderAreRefused) {
    struct Case {
        std::string name;
        // Steps that must succeed first and bring the account to the point where the tested
        // request comes too early.
        std::vector<std::function<httplib::Result(SandboxRoadsTest&)>> before;
        std::function<httplib::Result(SandboxRoadsTest&)> request;
        int status;
    };
    const auto headers = KitHeaders{.authToken = "session-1"}.headers();
    const auto sendReset = [&](SandboxRoadsTest& t) { return t.send(ResetRequest(), headers); };
    // Uses the seeded buyer's own CPF, so in the first case only the missing reset request can
    // cause the refusal.
    const auto sendCpf = [&](SandboxRoadsTest& t) {
        return t.send(ResetVerificationRequest(std::string(demo::cpfMasked)), headers);
    };
    // The status tells the kinds of refusal apart: 409 when the account is not in a state for the
    // step, 422 when the data given does not match a buyer.
    for (const auto& c : std::vector<Case>{
             {"a CPF check without a reset asked", {}, sendCpf, 409},
             {"a reset code before the CPF check",
              {sendReset},
              [&](SandboxRoadsTest& t) { return t.send(ResetValidateCodeRequest(code), headers); },
              409},
             {"a new password before the reset code",
              {sendReset, sendCpf},
              [&](SandboxRoadsTest& t) {
                  return t.send(ResetPasswordRequest(newPassword, newPassword), headers);
              },
              409},
             {"another buyer's CPF",
              {sendReset},
              [&](SandboxRoadsTest& t) {
                  // The check digits of this CPF are correct, so it is refused for not being this
                  // buyer's and not for its form.
                  return t.send(ResetVerificationRequest("529.982.247-25"), headers);
              },
              422},
             {"a sign-up password over the buyer's own",
              {},
              [&](SandboxRoadsTest& t) {
                  return t.send(RegisterPasswordRequest(newPassword, newPassword), headers);
              },
              409},
             {"a second profile",
              {},
              [&](SandboxRoadsTest& t) {
                  return t.send(ProfileRequest({{"name", "Outra Pessoa"},
                                                {"email", "outra@example.com"},
                                                {"cpf", "52998224725"}}),
                                headers);
              },
              409},
             {"a sign-up for a known phone",
              {},
              [&](SandboxRoadsTest& t) { return t.send(SignUpCodeRequest(phone, code)); },
              409},
             {"a sign-in for an unknown phone",
              {},
              [&](SandboxRoadsTest& t) {
                  // Sent without headers, like the sign-up above it, because a sign-in begins
                  // without a session.
                  return t.send(AutheticateWithCodeRequest("5511912345678", code));
              },
              422},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer()}}));
        // A preparing step that fails ends the test; otherwise the refusal below could have the
        // wrong cause.
        for (const auto& before : c.before)
            ASSERT_EQ(before(*this)->status, 200);

        expectErrorEnvelope(c.request(*this), c.status);

        // A refused step must leave the password, the name and the session as seeded, even where
        // the request carried new values for them.
        const auto buyer = server_->buyer(phone);
        EXPECT_EQ(buyer->password, password);
        EXPECT_EQ(buyer->name, demo::name);
        EXPECT_EQ(buyer->serverTokens, std::vector<std::string>{"session-1"});
    }
}

TEST_F(SandboxRoadsTest, ACardIsRefusedUnlessItsNumberExpiryAndSecurityCodeHold) {
    struct Case {
        std::string name;
        CardAddition card;
        int status;
    };
    // A card the server accepts. Each case changes one field of it, so the refusal can be traced
    // to that field.
    const auto typed = typedCard(demo::cardNumber, 12, 34);
    // Changes a copy, so the cases do not affect each other.
    const auto with = [&](auto change) {
        auto card = typed;
        change(card);
        return card;
    };
    // 400 stands for a malformed field and 422 for a well-formed card that is not accepted.
    // 4111111111111112 has the Luhn sum 31, which is no multiple of 10. 9999999999999995 has the
    // sum 140 and passes, so only its brand is refused. The year 20 is a past expiry and gives
    // 422, while month 13 cannot exist and gives 400.
    for (const auto& c : std::vector<Case>{
             {"a number failing Luhn", with([](auto& c) { c.number = "4111111111111112"; }), 422},
             {"a brand not taken", with([](auto& c) { c.number = "9999999999999995"; }), 422},
             {"a past expiry", with([](auto& c) { c.expirationYear = 20; }), 422},
             {"a month 13", with([](auto& c) { c.expirationMonth = 13; }), 400},
             {"a short number", with([](auto& c) { c.number = "4242"; }), 400},
             {"a number with spaces", with([](auto& c) { c.number = "4111 1111 1111 1111"; }), 400},
             {"a two-digit security code", with([](auto& c) { c.cvv = "12"; }), 400},
             {"no holder", with([](auto& c) { c.owner = " "; }), 400},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer()}}));

        expectErrorEnvelope(
            send(AddCardRequest(c.card), KitHeaders{.authToken = "session-1"}.headers()), c.status);

        // Still only the seeded card: a refused one must not be stored.
        EXPECT_EQ(server_->buyer(phone)->cards.size(), 1u);
    }
}

TEST_F(SandboxRoadsTest, LogLinesNameMethodPathAndStatusAndNoSecret) {
    const auto logged = std::make_shared<Logged>();
    // Starts without buyers, so the requests below take a buyer through sign-up and have personal
    // data in their bodies.
    ASSERT_NO_FATAL_FAILURE(start(Options{.log = logInto(logged)}));
    KitHeaders kit;
    auto signedUp =
        decodedAnswer<AuthResponse>(send(SignUpCodeRequest(phone, code), kit.headers()));
    ASSERT_TRUE(signedUp.payload);
    // Copied by hand because the following requests need the session.
    kit.authToken = signedUp.payload->authToken;
    decodedAnswer<AuthResponse>(send(RegisterPasswordRequest(password, password), kit.headers()));
    decodedAnswer<AuthResponse>(send(ProfileRequest({{"name", std::string(demo::name)},
                                                     {"email", std::string(demo::email)},
                                                     {"cpf", std::string(demo::cpf)}}),
                                     kit.headers()));
    decodedAnswer<AddCardResponse>(
        send(AddCardRequest(typedCard(demo::cardNumber, 12, 34)), kit.headers()));
    // Puts the phone and the code in the query, where a log of the full target would show them.
    // The request is expected to fail with 400 and must still be logged.
    client_->Get("/api/v1/login/info?phone=" + phone + "&pin=" + code, kit.headers());
    // Stops the server before the lines are read, because a line can be written after the client
    // already has its answer.
    server_->stop();

    const auto lines = logged->take();
    // One line for each of the five requests, in the order they were sent: sign-up, password,
    // profile, card and login info.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "POST /api/v1/signup 200");
    EXPECT_EQ(lines[4], "GET /api/v1/login/info 400");
    // Searches each line for each value the requests carried, including the session token the
    // server itself handed out.
    for (const auto& line : lines)
        for (const auto& secret : {code, password, *kit.authToken, std::string(demo::cpf),
                                   std::string(demo::cardNumber), phone})
            EXPECT_EQ(line.find(secret), std::string::npos) << line << " holds " << secret;
}

TEST_F(SandboxRoadsTest, ExchangesRecordEachRequestsTokensAndDeviceInOrder) {
    ASSERT_NO_FATAL_FAILURE(start(Options{.buyers = {signedInBuyer()}}));
    KitHeaders kit{.authToken = "session-1"};
    send(MainRequest(purchase()), kit.headers());
    // Guards the back() below, which needs at least one checkout.
    ASSERT_FALSE(server_->checkouts().empty());
    // Taken from the server's record instead of the answer, which this test does not decode.
    kit.checkoutToken = server_->checkouts().back().checkoutToken;
    send(LogoutRequest(), kit.headers());
    // The third request goes without session and device but keeps the checkout token, so missing
    // headers have to be recorded as absent.
    kit.authToken.reset();
    kit.deviceId.reset();
    send(FinalizeInfoRequest(std::nullopt, std::nullopt), kit.headers());

    const auto exchanges = server_->exchanges();
    ASSERT_EQ(exchanges.size(), 3u);
    // Binds names to the elements of the local copy without copying them again; the size was
    // asserted before, so the three indexes are valid.
    const auto& [first, second, third] = std::tie(exchanges[0], exchanges[1], exchanges[2]);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/api/v1/checkout");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.authToken, "session-1");
    // The first request opens the checkout, so it has no checkout token to send yet.
    EXPECT_EQ(first.checkoutToken, std::nullopt);
    EXPECT_EQ(first.deviceId, "device-1");
    EXPECT_EQ(second.path, "/api/v1/logout");
    EXPECT_EQ(second.checkoutToken, kit.checkoutToken);
    EXPECT_EQ(third.method, "GET");
    // The path is the same as in the first exchange; only the method tells reading the summary
    // from opening the purchase.
    EXPECT_EQ(third.path, "/api/v1/checkout");
    // Refused requests are recorded too.
    EXPECT_EQ(third.status, 401);
    EXPECT_EQ(third.authToken, std::nullopt);
    EXPECT_EQ(third.deviceId, std::nullopt);
}

// Needs no server: it compares the demo constants with the kit's formatter and validators, and
// then with the buyer built from them.
TEST(SandboxDemoBuyer, TypesWhatTheKitsScreensTakeAndIsStoredWithoutTheWholeCard) {
    EXPECT_EQ(
        PhoneFormatter::formatForTransportation(std::string("+55") + std::string(demo::phone)),
        demo::phoneTransport);
    // The CPF must pass both as plain digits and masked, because the profile hop sends the first
    // form and the reset hop the second.
    EXPECT_TRUE(CPFValidator().validate(demo::cpf));
    EXPECT_TRUE(CPFValidator().validate(demo::cpfMasked));
    EXPECT_TRUE(CardValidator().validate(demo::cardNumber));
    EXPECT_TRUE(CardValidator().validate(demo::secondCardNumber));
    // Guards against a change to a card number that forgets its last four digits, which the roads
    // compare separately.
    EXPECT_EQ(demo::cardNumber.substr(demo::cardNumber.size() - 4), demo::cardLastFour);
    EXPECT_EQ(demo::secondCardNumber.substr(demo::secondCardNumber.size() - 4),
              demo::secondCardLastFour);
    EXPECT_EQ(demo::cardExpiry, "12/34");
    EXPECT_EQ(demo::smsCode.size(), 6u);
    // Were the two equal, the reset road could end with the expected password without any change
    // having happened.
    EXPECT_NE(demo::password, demo::newPassword);

    const auto buyer = SandboxServer::demoBuyer();
    EXPECT_EQ(buyer.phone, demo::phoneTransport);
    ASSERT_EQ(buyer.cards.size(), 1u);
    EXPECT_EQ(buyer.cards[0].lastFourDigits, demo::cardLastFour);
    EXPECT_EQ(buyer.cards[0].expMonth, demo::cardExpMonth);
    EXPECT_EQ(buyer.cards[0].expYear, demo::cardExpYear);
    // The plain demo buyer has no session and trusts no device. signedInBuyer() adds these, so a
    // test that needs them must ask for them.
    EXPECT_TRUE(buyer.trustedDevices.empty());
    EXPECT_TRUE(buyer.serverTokens.empty());
}

} // namespace
} // namespace tessaline::sandbox
