/*
 * Compares a table of requests with the method, path and wire form written down for each. The
 * helper row builds an entry and, unless told not to, a second form of the request wrapped in
 * APIRequest; both forms then go through the same checks, so a wrapper that changed what is sent
 * would fail. For each form, send builds the URL request, runs the encoder and parses the body and
 * query back into JSON. Static assertions pin the answer types at compile time, before any of this
 * runs.
 */
#include <gtest/gtest.h>

#include "flow/core/MainRequest.hpp"
#include "flow/handlers/LogoutRequest.hpp"
#include "foundation/networking/APIRequest.hpp"
#include "foundation/records/ResetRequest.hpp"
#include "screens/card/AddCardRequest.hpp"
#include "screens/card/ListCardsRequest.hpp"
#include "screens/password/RegisterPasswordRequest.hpp"
#include "screens/password/ResetPasswordRequest.hpp"
#include "screens/pay/FinalizeFirstNameRequest.hpp"
#include "screens/pay/FinalizeInfoRequest.hpp"
#include "screens/pay/PayRequest.hpp"
#include "screens/phone_and_code/AutheticateWithCodeRequest.hpp"
#include "screens/phone_and_code/ResendCodeRequest.hpp"
#include "screens/phone_and_code/ResetValidateCodeRequest.hpp"
#include "screens/phone_and_code/SendCodeRequest.hpp"
#include "screens/phone_and_code/SendPhoneRequest.hpp"
#include "screens/phone_and_code/SignUpCodeRequest.hpp"
#include "screens/phone_and_code/ValidateCodeRequest.hpp"
#include "screens/profile/ProfileRequest.hpp"
#include "screens/reset/ResetVerificationRequest.hpp"
#include "screens/trust_device/SafeDeviceRequest.hpp"
#include "screens/welcome/WelcomeRequest.hpp"
#include "sdk/offer/OfferRequest.hpp"
#include "sdk/payment_view/PaymentViewRequest.hpp"

#include <tessaline/DeviceInfo.hpp>
#include <tessaline/ParameterEnconder.hpp>
#include <tessaline/testing/TemporaryStores.hpp>

#include <tessaline/platform/Console.hpp>
#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/URLComponents.hpp>

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace tessaline;
// Compared without regard to key order.
using Unordered = nlohmann::json;
using TextMap = std::map<std::string, std::string>;

// Each request names its answer type.
static_assert(std::is_same_v<MainRequest::Response, MainResponse>);
static_assert(std::is_same_v<PaymentViewRequest::Response, PaymentViewResponse>);
// This request names the envelope in its own answer type. APIRequest would put a second envelope
// around it, which is why its row below is the one with wrap set to false.
static_assert(std::is_same_v<OfferRequest::Response, std::optional<APIResponse<Offer>>>);
static_assert(std::is_same_v<LogoutRequest::Response, AuthResponse>);
static_assert(std::is_same_v<SendPhoneRequest::Response, TextMap>);
static_assert(std::is_same_v<WelcomeRequest::Response, TextMap>);
static_assert(std::is_same_v<ResendCodeRequest::Response, TextMap>);
static_assert(std::is_same_v<SendCodeRequest::Response, TextMap>);
static_assert(std::is_same_v<AutheticateWithCodeRequest::Response, AuthenticateWithCodeResponse>);
static_assert(std::is_same_v<ValidateCodeRequest::Response, AuthResponse>);
static_assert(std::is_same_v<SignUpCodeRequest::Response, AuthResponse>);
static_assert(std::is_same_v<RegisterPasswordRequest::Response, AuthResponse>);
static_assert(std::is_same_v<ProfileRequest::Response, AuthResponse>);
static_assert(std::is_same_v<ResetRequest::Response, TextMap>);
static_assert(std::is_same_v<ResetValidateCodeRequest::Response, AuthResponse>);
static_assert(std::is_same_v<ResetVerificationRequest::Response, AuthResponse>);
static_assert(std::is_same_v<ResetPasswordRequest::Response, AuthResponse>);
static_assert(std::is_same_v<SafeDeviceRequest::Response, TextMap>);
static_assert(std::is_same_v<ListCardsRequest::Response, ListCardsResponse>);
static_assert(std::is_same_v<AddCardRequest::Response, AddCardResponse>);
static_assert(std::is_same_v<FinalizeInfoRequest::Response, FinalizeInfo>);
static_assert(std::is_same_v<FinalizeFirstNameRequest::Response, FinalizeFirstNameResponse>);
static_assert(std::is_same_v<PayRequest::Response, PayResponse>);
// The wrapper adds the envelope around the answer type, so PayRequest itself names only what the
// payload holds.
static_assert(std::is_same_v<APIRequest<PayRequest>::Response, APIResponse<PayResponse>>);

// One entry of the catalogue: the forms of a request and what each of them must produce. The
// request types differ, so they are held through their common base. In wire, null and an empty
// object are not the same: null marks a GET whose address has no query, an empty object a POST
// whose body is "{}".
struct Row {
    std::string name;
    std::shared_ptr<const HTTPRequest> request;
    /// As the API client sends it; none for the one request sent unwrapped.
    std::shared_ptr<const HTTPRequest> wrapped;
    HTTPMethod method;
    std::string path;
    /// GET: the query items as an object of texts; otherwise the JSON body.
    Unordered wire;
};

// T is deduced from the request passed in, because APIRequest needs the concrete type; once the
// row is built only the base class is known.
template <HTTPRequestType T>
Row row(std::string name, T request, HTTPMethod method, std::string path, Unordered wire,
        bool wrap = true) {
    // This copy has to be made before request is moved in the next statement, or the wrapper would
    // read a moved-from object. Without wrapping the pointer is null, and the test then checks the
    // plain form alone.
    auto wrapped = wrap ? std::make_shared<const APIRequest<T>>(request) : nullptr;
    return {std::move(name),    std::make_shared<const T>(std::move(request)),
            std::move(wrapped), method,
            std::move(path),    std::move(wire)};
}

// Builds the purchase that the checkout requests take their body from, with a fixed amount of
// 1990. The user identifier set here is in none of the expected bodies, so the exact comparison
// fails if a request starts to send it.
std::shared_ptr<PaymentRequest> purchase(std::map<std::string, std::string> customData,
                                         std::optional<Contact> contact) {
    auto request = std::make_shared<PaymentRequest>(1990);
    request->setExternalUserIdentifier("user-42"); // never sent
    request->setCustomData(std::move(customData));
    request->setContact(std::move(contact));
    return request;
}

// The encoded request together with its body and query parsed back into JSON. Both optionals stay
// empty when the request has no such part, which keeps a missing body apart from a body of "{}".
struct Wire {
    platform::net::URLRequest request;
    std::optional<Unordered> body;
    std::optional<Unordered> query;
};

// Works without a network: the address is put together from a fixed base and the request's path,
// and the encoder does the rest.
Wire send(const HTTPRequest& request) {
    auto url =
        platform::URL::parse("https://pay.example/api/v1/")->appendingPathComponent(request.path());
    platform::net::URLRequest urlRequest(url);
    urlRequest.httpMethod = std::string(toString(request.method()));
    auto encoder = request.parameterEncoder();
    // This is an EXPECT because ASSERT returns without a value and cannot be used in a function
    // that returns a Wire. The test goes on after a failure, so the next line has to cope with a
    // null encoder itself.
    EXPECT_NE(encoder, nullptr);
    Wire wire{encoder ? encoder->encode(urlRequest) : urlRequest, std::nullopt, std::nullopt};
    if (wire.request.httpBody)
        wire.body = Unordered::parse(wire.request.httpBody->begin(), wire.request.httpBody->end());
    // Reading the items back undoes the escaping, so rows can state plain text. The phone row
    // holds a plus, spaces and "&x=1", and has to come back as one item; an & left bare would give
    // a second item named x.
    if (auto items = platform::URLComponents(wire.request.url).queryItems()) {
        wire.query = Unordered::object();
        for (const auto& item : *items) {
            // A JSON object holds a key once, so a repeated item would silently overwrite the
            // first. It is reported before that happens.
            EXPECT_FALSE(wire.query->contains(item.name)) << "repeated " << item.name;
            (*wire.query)[item.name] = item.value.value_or("<no value>");
        }
    }
    return wire;
}

// Searches the whole tree, depth first, and stops at the first null. An empty object or array
// holds none and gives false.
bool holdsNull(const Unordered& json) {
    if (json.is_null())
        return true;
    // Only objects and arrays are walked. Iterating over a number or a text in nlohmann::json
    // yields that same value once, so without this condition the recursion would not end.
    if (json.is_structured())
        for (const auto& element : json)
            if (holdsNull(element))
                return true;
    return false;
}

// Capture begins in the constructor and ends in the destructor, so it also ends when an ASSERT
// leaves the test body early.
class RequestCatalogueTest : public ::testing::Test {
protected:
    RequestCatalogueTest() { platform::Console::beginCapture(); }
    ~RequestCatalogueTest() override { platform::Console::endCapture(); }

    // As a member it is created before the constructor's body and destroyed after the
    // destructor's, so the stores outlast the capture on both sides.
    tessaline::testing::TemporaryStores stores_;
};

TEST_F(RequestCatalogueTest, EveryRequestKnowsItsMethodPathAndWireForm) {
    using M = HTTPMethod;
    // The device data is taken from DeviceInfo and not written as a literal, so the expected
    // bodies hold on whatever machine runs the test.
    const Unordered device = Unordered(DeviceInfo::deviceInfo());
    // Were this empty, the rows with device data would compare one empty object with another and
    // show nothing, so the test stops.
    ASSERT_FALSE(device.empty());
    // In the query the installment arrives as the text "3", as a query has no number type;
    // PayRequest is given the number 3 and its body keeps it a number.
    const Installment three{3, "3x", 3, true};
    // Shared by the rows of MainRequest and PaymentViewRequest: the same purchase gives the same
    // body at two different paths.
    const Unordered anaCheckout = {{"amount", 1990},
                                   {"customData", {{"order", "A-17"}, {"note", "a & b"}}},
                                   {"contact", {{"name", "Ana"}, {"email", "ana@example.com"}}}};

    // Absent values are left out of the body, but empty collections are kept. A contact with no
    // fields counts as no contact and has no key, one with only an e-mail sends that field alone,
    // while empty custom data is sent as {} and an empty payment list as []. In the paymentList
    // rows the inner pairs form one object for each card and the braces around them the array,
    // also when there is a single card.
    const std::vector<Row> rows = {
        row("MainRequest with contact",
            MainRequest(purchase({{"order", "A-17"}, {"note", "a & b"}},
                                 Contact{.name = "Ana", .email = "ana@example.com"})),
            M::post, "checkout", anaCheckout),
        row("MainRequest without contact", MainRequest(purchase({}, std::nullopt)), M::post,
            "checkout", {{"amount", 1990}, {"customData", Unordered::object()}}),
        row("MainRequest with an empty contact", MainRequest(purchase({}, Contact{})), M::post,
            "checkout", {{"amount", 1990}, {"customData", Unordered::object()}}),
        row("MainRequest with only an e-mail",
            MainRequest(purchase({}, Contact{.email = "ana@example.com"})), M::post, "checkout",
            {{"amount", 1990},
             {"customData", Unordered::object()},
             {"contact", {{"email", "ana@example.com"}}}}),
        row("PaymentViewRequest",
            PaymentViewRequest(purchase({{"order", "A-17"}, {"note", "a & b"}},
                                        Contact{.name = "Ana", .email = "ana@example.com"})),
            M::post, "checkout/oneclick/widgets", anaCheckout),
        row("PaymentViewRequest with only a phone number",
            PaymentViewRequest(purchase({}, Contact{.phoneNumber = "+5511999990000"})), M::post,
            "checkout/oneclick/widgets",
            {{"amount", 1990},
             {"customData", Unordered::object()},
             {"contact", {{"phoneNumber", "+5511999990000"}}}}),
        row("OfferRequest", OfferRequest(), M::get, "offer", Unordered(), /*wrap=*/false),
        row("LogoutRequest", LogoutRequest(), M::post, "logout", Unordered::object()),
        row("SendPhoneRequest", SendPhoneRequest("+55 11 99999-0000&x=1"), M::get, "login/info",
            {{"phone", "+55 11 99999-0000&x=1"}}),
        row("WelcomeRequest", WelcomeRequest(), M::post, "login/pin", Unordered::object()),
        row("ResendCodeRequest", ResendCodeRequest(), M::post, "login/pin", Unordered::object()),
        row("SendCodeRequest", SendCodeRequest("11999990000"), M::post, "signup/pin",
            {{"phone", "11999990000"}}),
        row("AutheticateWithCodeRequest", AutheticateWithCodeRequest("11999990000", "1234"),
            M::post, "login/auth",
            {{"phone", "11999990000"}, {"phonePin", "1234"}, {"deviceInfo", device}}),
        row("ValidateCodeRequest", ValidateCodeRequest("1234"), M::post, "login/validate",
            {{"phonePin", "1234"}, {"deviceInfo", device}}),
        row("SignUpCodeRequest", SignUpCodeRequest("11999990000", "1234"), M::post, "signup",
            {{"phoneStep", {{"phone", "11999990000"}, {"phonePin", "1234"}}},
             {"deviceInfo", device}}),
        row("RegisterPasswordRequest", RegisterPasswordRequest("1357", "1358"), M::post, "signup",
            {{"passwordStep", {{"password", "1357"}, {"passwordConfirmation", "1358"}}},
             {"deviceInfo", device}}),
        row("ProfileRequest",
            ProfileRequest({{"name", "Ana"}, {"email", "ana@example.com"}, {"cpf", "12345678909"}}),
            M::post, "signup",
            {{"basicDataStep",
              {{"name", "Ana"}, {"email", "ana@example.com"}, {"cpf", "12345678909"}}},
             {"deviceInfo", device}}),
        row("ProfileRequest without a CPF",
            ProfileRequest({{"name", "Ana"}, {"email", "ana@example.com"}}), M::post, "signup",
            {{"basicDataStep", {{"name", "Ana"}, {"email", "ana@example.com"}}},
             {"deviceInfo", device}}),
        row("ResetRequest", ResetRequest(), M::post, "reset/sendPin", Unordered::object()),
        row("ResetValidateCodeRequest", ResetValidateCodeRequest("4321"), M::post, "reset/pin",
            {{"phonePin", "4321"}}),
        row("ResetVerificationRequest", ResetVerificationRequest("12345678909"), M::post,
            "reset/verification", {{"cpf", "12345678909"}}),
        row("ResetPasswordRequest", ResetPasswordRequest("2468", "2468"), M::post, "reset/password",
            {{"password", "2468"}, {"passwordConfirmation", "2468"}}),
        row("SafeDeviceRequest trusting", SafeDeviceRequest(true), M::post, "device/trust",
            {{"trusted", true}}),
        row("SafeDeviceRequest skipping", SafeDeviceRequest(false), M::post, "device/trust",
            {{"trusted", false}}),
        row("ListCardsRequest", ListCardsRequest(), M::get, "cards", Unordered()),
        row("AddCardRequest",
            AddCardRequest(CardAddition{"4111111111111111", "ANA B", 3, 27, "123"}), M::post,
            "cards",
            {{"number", "4111111111111111"},
             {"holderName", "ANA B"},
             {"expMonth", 3},
             {"expYear", 27},
             {"cvv", "123"}}),
        row("FinalizeInfoRequest without sources", FinalizeInfoRequest(std::nullopt, std::nullopt),
            M::get, "checkout", Unordered()),
        row("FinalizeInfoRequest with an installment", FinalizeInfoRequest(std::nullopt, three),
            M::get, "checkout", {{"installment_id", "3"}}),
        row("FinalizeInfoRequest with both", FinalizeInfoRequest("card 4f/1c", three), M::get,
            "checkout", {{"payment_method", "card 4f/1c"}, {"installment_id", "3"}}),
        row("FinalizeFirstNameRequest", FinalizeFirstNameRequest(), M::get, "user/info",
            Unordered()),
        row("PayRequest with neither password nor installment",
            PayRequest({PaymentMethod::create("card-1", 1990)}, std::nullopt, std::nullopt),
            M::post, "payment",
            {{"paymentList", {{{"userPaymentMethodId", "card-1"}, {"amount", 1990}}}},
             {"deviceFingerprint", device}}),
        row("PayRequest with both",
            PayRequest(
                {PaymentMethod::create("card-1", 990), PaymentMethod::create("card-2", 1000)}, 3,
                "1357"),
            M::post, "payment",
            {{"paymentList",
              {{{"userPaymentMethodId", "card-1"}, {"amount", 990}},
               {{"userPaymentMethodId", "card-2"}, {"amount", 1000}}}},
             {"deviceFingerprint", device},
             {"password", "1357"},
             {"installmentId", 3}}),
        row("PayRequest with an empty list", PayRequest({}, std::nullopt, std::nullopt), M::post,
            "payment", {{"paymentList", Unordered::array()}, {"deviceFingerprint", device}}),
    };

    for (const Row& r : rows) {
        // Failures in the loop all point at the same few lines, so the trace is what tells which
        // row they belong to.
        SCOPED_TRACE(r.name);
        // The pointers are borrowed from the row, which outlives this list. The plain form comes
        // first, so a mistake in the request itself shows before one in its wrapper.
        std::vector<const HTTPRequest*> forms = {r.request.get()};
        if (r.wrapped)
            forms.push_back(r.wrapped.get());
        for (const HTTPRequest* request : forms) {
            EXPECT_EQ(request->method(), r.method);
            EXPECT_EQ(request->path(), r.path);
            // The wrapper does not take over headers or retries from the request inside it, so it
            // is the plain form that gives these two checks their worth.
            EXPECT_TRUE(request->headers().empty());
            EXPECT_EQ(request->retryCount(), 0);

            const Wire wire = send(*request);
            const auto contentType = wire.request.valueForHTTPHeaderField("Content-Type");
            // A GET carries its parameters in the query alone and must have neither a body nor a
            // content type; other methods are the reverse.
            if (r.method == M::get) {
                EXPECT_FALSE(wire.request.httpBody);
                EXPECT_FALSE(contentType);
                // A null wire asks for no query at all. Otherwise the items are compared as an
                // object, so their order does not count.
                if (r.wire.is_null())
                    EXPECT_FALSE(wire.request.url.query()) << wire.request.url.absoluteString();
                else
                    EXPECT_EQ(wire.query, r.wire) << wire.request.url.absoluteString();
            } else {
                EXPECT_EQ(contentType, "application/json");
                EXPECT_FALSE(wire.request.url.query());
                // Guards the dereference below. It ends the whole test and not just this row, so
                // later rows do not run after a missing body.
                ASSERT_TRUE(wire.body);
                // The comparison is exact, so a key too many fails just as a missing one does;
                // only the order of keys is left open.
                EXPECT_EQ(*wire.body, r.wire);
                // An expected body that itself held a null would pass the comparison above. This
                // check keeps the rule apart from the table: a value that is absent, such as the
                // password of a payment, is left out and not sent as null.
                EXPECT_FALSE(holdsNull(*wire.body));
            }
        }
    }
}

} // namespace
