/*
 * Answers the requests about purchases, widgets, summaries, payments, offers, analytics batches
 * and cards. A handler checks the request's form first and then, where it needs them, the
 * signed-in buyer and the checkout. purchase() opens a checkout and files a Purchase under its
 * token; summary() prices that entry and payment() marks it paid. The handlers share the counters,
 * buyers, purchases and kept records of Impl and take no lock themselves, so the caller must hold
 * it. Many answers also name a next step, a link that tells the client where to go.
 */
#include "Forms.hpp"
#include "Server.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>

namespace tessaline::sandbox {

namespace {

// The answers are written in the wire's terms.
using namespace wire;
using forms::Kind;

constexpr const char* mainStep = "zembriopague://main";
// The installment options, each identified by its number of installments; the first is the one
// a checkout starts with.
constexpr std::array<std::int64_t, 3> installmentNumbers{1, 2, 3};
// Milliseconds the one-click countdown gives the buyer to cancel.
constexpr int oneClickTimeout = 5000;

bool isInstallmentOption(std::int64_t id) {
    return std::ranges::find(installmentNumbers, id) != installmentNumbers.end();
}

// The whole text must be the number: "2x" stops from_chars before the end and gives none, as do
// empty text, a leading "+" and a value too large for 64 bits.
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A card is good through the last day of its month: one for 6/2030 counts as expired from 1 July
// 2030. The day is taken from the system clock in UTC, so the turn of the month follows UTC.
bool isExpired(int month, int year) {
    const std::chrono::year_month_day today{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    const int thisYear = static_cast<int>(today.year());
    const int thisMonth = static_cast<int>(static_cast<unsigned>(today.month()));
    return year < thisYear || (year == thisYear && month < thisMonth);
}

bool isUsable(const SandboxServer::StoredCard& card) {
    return !isExpired(card.expMonth, card.expYear);
}

// The pointer leads into the buyer's own card list, so use it before that list changes. Null means
// no card of this buyer has the id, whoever else may hold it.
const SandboxServer::StoredCard* findCard(const SandboxServer::Buyer& buyer,
                                          const std::string& id) {
    const auto found = std::ranges::find(buyer.cards, id, &SandboxServer::StoredCard::id);
    return found == buyer.cards.end() ? nullptr : &*found;
}

Json cardJson(const SandboxServer::StoredCard& card) {
    return {{"id", card.id},
            {"holderName", card.holderName},
            {"expMonth", card.expMonth},
            {"expYear", card.expYear},
            {"lastFourDigits", card.lastFourDigits},
            {"brand", card.brand},
            {"type", card.type},
            {"expired", !isUsable(card)}};
}

Json installmentOption(std::uint64_t amount, std::int64_t number, bool selected) {
    const auto count = static_cast<std::uint64_t>(number);
    // Adding half the divisor before dividing rounds to the nearest cent: 1000 cents in 3 is 1001
    // / 3 = 333, shown as R$ 3,33. The share is only for the text; three times 333 is 999, so the
    // amount cannot be rebuilt from it.
    const auto share = (amount + count / 2) / count;
    return {{"id", number},
            {"text", std::to_string(number) + "x de " + wire::moneyText(share) + " sem juros"},
            {"numberOfInstallments", number},
            {"selected", selected}};
}

// The checkout summary of a purchase of `amount` cents, priced for one option and, when the
// buyer has one, one card.
Json finalizeInfo(std::uint64_t amount, const SandboxServer::StoredCard* card,
                  std::int64_t selectedOption) {
    Json options = Json::array();
    for (const auto number : installmentNumbers)
        options.push_back(installmentOption(amount, number, number == selectedOption));
    Json info{{"items", Json::array({{{"label", "Subtotal"}, {"amount", wire::moneyText(amount)}},
                                     {{"label", "Frete"}, {"amount", wire::moneyText(0)}}})},
              {"totalAmount", wire::moneyText(amount)},
              {"revenue", amount},
              {"installments", std::move(options)},
              {"installmentOffer",
               "Em até " + std::to_string(installmentNumbers.back()) + "x sem juros no cartão"}};
    if (card)
        info["selectedCard"] = cardJson(*card);
    return info;
}

// One widget of each kind, each starting the main flow. Their orders differ from the lists' own
// order, so the display order is the one the orders give.
Json widgetLists() {
    const auto option = [](int number, bool selected) {
        return Json{{"id", number},
                    {"text", std::to_string(number) + "x sem juros"},
                    {"numberOfInstallments", number},
                    {"selected", selected}};
    };
    // The JSON library sorts an object's keys, so the lists leave as buttons, cards, generics,
    // installments, with orders 1, 2, 4, 3.
    return {
        {"buttons", Json::array({{{"title", "Pagar com Zembrio"},
                                  {"order", 1},
                                  {"type", "ZEMBRIO"},
                                  {"next", mainStep}}})},
        {"generics", Json::array({{{"title", "Ganhe cashback"},
                                   {"description", "5% de volta na sua próxima compra"},
                                   {"actionText", "Saiba mais"},
                                   {"order", 4},
                                   {"next", mainStep}}})},
        {"cards", Json::array({{{"title", "Aceitamos os cartões"},
                                {"description", "Crédito e débito"},
                                {"order", 2},
                                {"brands", Json::array({"VISA", "MASTERCARD", "ELO", "AMEX"})},
                                {"next", mainStep}}})},
        {"installments",
         Json::array(
             {{{"title", "Parcele sem juros"},
               {"description", "Em até 3x no cartão"},
               {"order", 3},
               {"options", Json::array({option(1, true), option(2, false), option(3, false)})},
               {"next", mainStep}}})},
    };
}

std::string firstName(const std::string& name) {
    return name.substr(0, name.find(' '));
}

// The request's headers that name the kit's client, and the "Checkout-Token" it carries.
std::map<std::string, std::string> recordedHeaders(const httplib::Request& request) {
    std::map<std::string, std::string> headers;
    for (const char* name :
         {"Platform", "SDK-Version", "Marketplace-Id", "Device-Id", "Checkout-Token"})
        if (request.has_header(name))
            headers.emplace(name, request.get_header_value(name));
    return headers;
}

} // namespace

// ---- The purchase ----

wire::Reply SandboxServer::Impl::purchase(const Call& call) {
    // Refused before the counter moves, so a malformed request uses up no token number and leaves
    // no checkout behind.
    if (auto problem = forms::purchaseProblem(call.body))
        return malformed(*problem);
    Checkout opened{.checkoutToken = "sandbox-checkout-" + std::to_string(++checkoutsOpened),
                    .purchase = call.body,
                    .headers = recordedHeaders(call.request)};
    const auto amount = call.body["amount"].get<std::uint64_t>();
    // Null when nobody is signed in; the checkout is opened all the same and the buyer is filled
    // in later by summary() or payment().
    Buyer* buyer = signedIn(call);
    purchases[opened.checkoutToken] =
        Purchase{.amount = amount, .buyer = buyer ? std::optional(buyer->phone) : std::nullopt};
    // After its purchase, which goes with it when it is dropped.
    keep(opened);

    Json payload{{"checkoutToken", opened.checkoutToken},
                 {"deviceTrusted", buyer && trusts(*buyer, call)}};
    if (buyer) {
        payload["authToken"] = *call.authToken;
        payload["userId"] = userId(*buyer);
    }

    // Tested after the checkout is kept, so an aborted purchase still has its token and its
    // record, and before the buyer's own steps, so it overrides them.
    if (options.abort) {
        wire::Context context;
        if (options.abort->message)
            context.emplace_back("message", *options.abort->message);
        return answer(std::move(payload), step("abort", context));
    }
    // From here the first obstacle picks the step: no buyer goes to login, an untrusted device to
    // welcome, no usable card to the summary, and only a buyer with none of these gets one-click
    // payment.
    if (!buyer)
        return answer(std::move(payload), step("login"));
    if (!trusts(*buyer, call))
        return answer(std::move(payload),
                      step("welcome", {{"name", buyer->name},
                                       {"otherLink", signInStep()},
                                       {"phone", forms::maskedPhone(buyer->phone)}}));
    const auto card = std::ranges::find_if(buyer->cards, isUsable);
    if (card == buyer->cards.end())
        return answer(std::move(payload), summaryStep());
    const auto option = installmentOption(amount, installmentNumbers.front(), true);
    // One entry for the full amount, because payment() refuses a list that does not add up to the
    // purchase exactly.
    const Json paymentList = Json::array({{{"userPaymentMethodId", card->id}, {"amount", amount}}});
    // Context values are texts, so the JSON ones are dumped, and step() percent-encodes them; that
    // also lets errorNext hold a whole link without its own characters breaking the outer one.
    return answer(std::move(payload),
                  step("finalize/oneclick",
                       {{"cancelText", "Pagamento cancelado"},
                        {"errorNext", summaryStep()},
                        {"installment", option.dump()},
                        {"loadingText", "Pagando com o cartão final " + card->lastFourDigits},
                        {"paymentList", paymentList.dump()},
                        {"revenue", std::to_string(amount)},
                        {"timeout", std::to_string(oneClickTimeout)}}));
}

wire::Reply SandboxServer::Impl::widgets(const Call& call) {
    if (auto problem = forms::purchaseProblem(call.body))
        return malformed(*problem);
    WidgetsAnswer sent{.checkoutToken =
                           "sandbox-widgets-checkout-" + std::to_string(++widgetsAnswersSent),
                       .purchase = call.body,
                       .headers = recordedHeaders(call.request)};
    Buyer* buyer = signedIn(call);
    // A request with a signed-in buyer gets its own token back; otherwise a buyer recognised by
    // the contact gets a newly issued one, and with neither the answer names nobody.
    if (buyer) {
        sent.authToken = *call.authToken;
    } else {
        buyer = recognisedByContact(call);
        if (buyer)
            sent.authToken = issueToken(*buyer);
    }
    // Kept only now, so that the record holds the token the answer gives. Unlike in purchase(),
    // nothing is filed in purchases for this checkout token.
    keep(sent);
    Json payload{{"checkoutToken", sent.checkoutToken},
                 {"deviceTrusted", buyer && trusts(*buyer, call)}};
    if (buyer) {
        payload["authToken"] = *sent.authToken;
        payload["userId"] = userId(*buyer);
    }
    payload.update(widgetLists());
    return answer(std::move(payload), mainStep);
}

wire::Reply SandboxServer::Impl::summary(const Call& call) {
    if (auto problem = forms::queryProblem(call.query, {"payment_method", "installment_id"}))
        return malformed(*problem);
    Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    Purchase* purchase = checkoutOf(call);
    if (!purchase)
        return refusal(401, "Unknown checkout token");
    const StoredCard* card = nullptr;
    // A card named in the query only has to belong to the buyer and may be expired, which its JSON
    // then shows. With none named, the first unexpired card is offered, and if there is none, card
    // stays null and "selectedCard" is left out.
    if (const auto id = queryValue(call, "payment_method")) {
        card = findCard(*buyer, *id);
        if (!card)
            return malformed("Unknown payment method");
    } else if (const auto usable = std::ranges::find_if(buyer->cards, isUsable);
               usable != buyer->cards.end()) {
        card = &*usable;
    }
    std::int64_t option = installmentNumbers.front();
    // Absent means the first option, one installment; present but not a listed number is an error,
    // not a fallback.
    if (const auto text = queryValue(call, "installment_id")) {
        const auto id = wholeNumber(*text);
        if (!id || !isInstallmentOption(*id))
            return malformed("Unknown installment option");
        option = *id;
    }
    // Set after every check, so a refused request leaves the purchase's buyer as it was. This ties
    // a checkout opened before sign-in to the buyer who came back for it.
    purchase->buyer = buyer->phone;
    return answer(finalizeInfo(purchase->amount, card, option));
}

wire::Reply SandboxServer::Impl::userInfo(const Call& call) {
    if (auto problem = forms::queryProblem(call.query, {}))
        return malformed(*problem);
    const Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    return answer({{"firstName", firstName(buyer->name)}, {"deviceTrusted", trusts(*buyer, call)}});
}

wire::Reply SandboxServer::Impl::payment(const Call& call) {
    if (auto problem = forms::paymentProblem(call.body))
        return malformed(*problem);
    const Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    Purchase* purchase = checkoutOf(call);
    if (!purchase)
        return refusal(401, "Unknown checkout token");
    // Once paid is set, a second payment for the same checkout gets 409 and is neither recorded
    // nor counted.
    if (purchase->paid)
        return refusal(409, "Esta compra já foi paga");
    // The entries must add up to the amount exactly: 10000 cents may come as 6000 and 4000, but
    // 6000 and 3000 are refused, and so is a single 11000.
    std::uint64_t covered = 0;
    for (const auto& method : call.body["paymentList"]) {
        if (!findCard(*buyer, method["userPaymentMethodId"].get<std::string>()))
            return malformed("Unknown payment method");
        covered += method["amount"].get<std::uint64_t>();
    }
    if (covered != purchase->amount)
        return malformed("The payment list must cover the purchase amount");
    if (const auto id = call.body.find("installmentId");
        id != call.body.end() && !isInstallmentOption(id->get<std::int64_t>()))
        return malformed("Unknown installment option");
    // Comes before the password test, so the buyer is noted even when the answer is a refusal or
    // the confirmation step.
    purchase->buyer = buyer->phone;

    // Three ways on: a password must match; without one, a trusted device pays at once; an
    // untrusted one is sent to confirmation, with no payment recorded and the purchase still
    // unpaid, so the payment can be sent again with a password.
    const auto password = call.body.find("password");
    if (password != call.body.end()) {
        if (password->get<std::string>() != buyer->password)
            return refusal(422, "Senha incorreta");
    } else if (!trusts(*buyer, call)) {
        // The kit adds the payment to the confirmation step itself.
        return answer(Json::object(), step("finalize/confirmation"));
    }

    Payment taken{.checkoutToken = *call.checkoutToken,
                  .paymentToken = "sandbox-card-payment-" + std::to_string(++paymentsTaken),
                  .body = call.body,
                  .withPassword = password != call.body.end()};
    // The record keeps withPassword but not the password. taken.body is a copy, so call.body and
    // the iterator into it are untouched.
    taken.body.erase("password");
    keep(taken);
    // The pointer is still good after keep(), because keeping a Payment drops old payments and
    // never a purchase.
    purchase->paid = true;
    return answer({{"payment", taken.paymentToken}},
                  step("finish", {{"paymentData", taken.paymentToken}}));
}

wire::Reply SandboxServer::Impl::offer(const Call& call) {
    if (auto problem = forms::queryProblem(call.query, {}))
        return malformed(*problem);
    return answer({{"offer", options.offerText}});
}

wire::Reply SandboxServer::Impl::track(const Call& call) {
    const auto& body = call.body;
    if (!body.is_object())
        return malformed("The body must be a JSON object");
    const auto batch = body.find("events");
    if (batch == body.end() || !batch->is_array())
        return malformed("\"events\" must be an array");
    for (const auto& event : *batch)
        if (!event.is_object())
            return malformed("Each event must be an object");
    const auto date = body.find("client_date");
    if (date == body.end() || !date->is_string())
        return malformed("\"client_date\" must be a text");
    // Runs only after every event and the date have been checked, so one bad event keeps the whole
    // batch out. An empty batch is accepted.
    for (const auto& event : *batch)
        keep(event);
    return {200, Json::object()};
}

// ---- Cards ----

wire::Reply SandboxServer::Impl::listCards(const Call& call) {
    if (auto problem = forms::queryProblem(call.query, {}))
        return malformed(*problem);
    const Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    Json cards = Json::array();
    for (const auto& card : buyer->cards)
        cards.push_back(cardJson(card));
    return answer({{"cards", std::move(cards)}});
}

wire::Reply SandboxServer::Impl::addCard(const Call& call) {
    // Faults of form get 400 before the session is looked at; faults in a well-formed card, such
    // as a failed Luhn sum, get 422 after it.
    if (auto problem = forms::problem(call.body, {{"number", Kind::text},
                                                  {"holderName", Kind::text},
                                                  {"expMonth", Kind::integer},
                                                  {"expYear", Kind::integer},
                                                  {"cvv", Kind::text}}))
        return malformed(*problem);
    const auto number = call.body["number"].get<std::string>();
    const auto holder = call.body["holderName"].get<std::string>();
    const auto month = call.body["expMonth"].get<std::int64_t>();
    auto year = call.body["expYear"].get<std::int64_t>();
    if (!forms::isDigits(number, 13, 19))
        return malformed("\"number\" must be 13 to 19 digits");
    if (holder.find_first_not_of(' ') == std::string::npos)
        return malformed("\"holderName\" must not be empty");
    if (month < 1 || month > 12)
        return malformed("\"expMonth\" must be 1 to 12");
    // Typed without the century.
    if (year >= 0 && year < 100)
        year += 2000;
    // Catches what the step above leaves alone: 27 has become 2027, while 100 and -1 arrive
    // unchanged and are refused.
    if (year < 2000 || year > 2099)
        return malformed("\"expYear\" must be a year");
    if (!forms::isDigits(call.body["cvv"].get<std::string>(), 3, 4))
        return malformed("\"cvv\" must be 3 or 4 digits");
    Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    if (!forms::passesLuhn(number))
        return refusal(422, "Número de cartão inválido");
    const auto brand = forms::brandOf(number);
    if (!brand)
        return refusal(422, "Bandeira não aceita");
    if (isExpired(static_cast<int>(month), static_cast<int>(year)))
        return refusal(422, "Cartão vencido");

    // Buyers can start with cards whose ids follow the same pattern, like the demo buyer's
    // sandbox-card-1, so the counter moves on until no buyer at all has the candidate.
    std::string id;
    const auto taken = [&](const std::string& candidate) {
        return std::ranges::any_of(buyers, [&](const auto& entry) {
            return findCard(entry.second, candidate) != nullptr;
        });
    };
    do
        id = "sandbox-card-" + std::to_string(++cardsAdded);
    while (taken(id));
    buyer->cards.push_back(StoredCard{.id = id,
                                      .holderName = holder,
                                      .lastFourDigits = number.substr(number.size() - 4),
                                      .brand = *brand,
                                      .expMonth = static_cast<int>(month),
                                      .expYear = static_cast<int>(year)});
    return answer({{"cardId", id}}, step("card/list", {{"selectedCard", id}}));
}

} // namespace tessaline::sandbox
