/*
 * Answers the sandbox's account requests: signing in and up, trusting a device, resetting a
 * forgotten password and logging out. Handlers check the shape of the request first, then the
 * session or the buyer, then how far that buyer has got, and change state only after that, so a
 * refused request leaves accounts and sessions as they were. The state is a set of maps tied
 * together by phone number: a token leads to a phone in `sessions`, and the phone to the record in
 * `buyers`, the id in `userIds` and the progress in `resets`. Successful answers mostly carry a
 * step that sends the kit to its next screen. No function here takes a lock itself.
 */
#include "Forms.hpp"
#include "Server.hpp"

#include <algorithm>
#include <array>

namespace tessaline::sandbox {

namespace {

// The answers are written in the wire's terms.
using namespace wire;
using forms::Kind;

// One refusal for the four handlers that take an SMS code, so that a wrong code reads the same in
// each of them.
Reply wrongCode() {
    return refusal(422, "Código inválido");
}

// A four-digit password and its equal confirmation.
std::optional<std::string> passwordProblem(const Json& form) {
    // Callers run forms::problem on both fields first: operator[] on a const JSON object does not
    // check for a missing key, and get throws when the value is not text.
    const auto password = form["password"].get<std::string>();
    if (!forms::isDigits(password, 4, 4))
        return "\"password\" must be four digits";
    if (form["passwordConfirmation"].get<std::string>() != password)
        return "\"passwordConfirmation\" must equal \"password\"";
    return std::nullopt;
}

} // namespace

// ---- State ----

SandboxServer::Buyer* SandboxServer::Impl::signedIn(const Call& call) {
    // Goes from token to phone to record. Null means no token or one that opens no session, and
    // callers turn it into signInRequired(). A non-null result also proves that call.authToken is
    // set, which is why handlers dereference it afterwards without a check.
    if (!call.authToken)
        return nullptr;
    const auto session = sessions.find(*call.authToken);
    if (session == sessions.end())
        return nullptr;
    // at() throws if the phone is unknown, so a buyer must never be removed while a session still
    // names it.
    return &buyers.at(session->second);
}

// Finds the buyer whose email equals the contact's exactly, letter case included, among those
// flagged for it. Seeding does not require distinct emails, so when two flagged buyers share one,
// the first in the map's order is returned.
SandboxServer::Buyer* SandboxServer::Impl::recognisedByContact(const Call& call) {
    const auto contact = call.body.find("contact");
    // Read as the kit sends it; any other shape recognises nobody.
    if (contact == call.body.end() || !contact->contains("email") ||
        !contact->at("email").is_string())
        return nullptr;
    const auto email = contact->at("email").get<std::string>();
    for (auto& [phone, buyer] : buyers)
        if (buyer.recognisedByContact && buyer.email == email)
            return &buyer;
    return nullptr;
}

// A request without a device id is never trusted; testing it first also guards the dereference in
// the search.
bool SandboxServer::Impl::trusts(const Buyer& buyer, const Call& call) const {
    return call.deviceId &&
           std::ranges::find(buyer.trustedDevices, *call.deviceId) != buyer.trustedDevices.end();
}

// Opens a session for the buyer. The running counter keeps issued tokens distinct whatever the
// random digits are: the third is "sandbox-token-3-" and sixteen hex digits.
std::string SandboxServer::Impl::issueToken(Buyer& buyer) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string token = "sandbox-token-" + std::to_string(++tokensGiven) + "-";
    for (int i = 0; i < 16; ++i)
        token += hex[random() % 16];
    // A session is recorded twice, here for lookup by token and below in the buyer's own list.
    // revoke() undoes both, and the two must stay in step.
    sessions[token] = buyer.phone;
    buyer.serverTokens.push_back(token);
    return token;
}

// Closes one session and ignores an unknown token. The argument must not refer to an element of
// the buyer's own serverTokens, because std::erase shifts that vector while still comparing
// against it.
void SandboxServer::Impl::revoke(const std::string& token) {
    const auto session = sessions.find(token);
    if (session == sessions.end())
        return;
    // The buyer is reached through the session entry, so the list is cleaned before that entry is
    // erased and its iterator dies.
    std::erase(buyers.at(session->second).serverTokens, token);
    sessions.erase(session);
}

// The phone must be new, which both callers check: for a known one, emplace would keep the old
// record while the user id and sessions had already been overwritten.
void SandboxServer::Impl::addBuyer(Buyer buyer) {
    // The right side of an assignment is evaluated first, so size() does not yet count this buyer:
    // the first gets "sandbox-user-1".
    userIds[buyer.phone] = "sandbox-user-" + std::to_string(userIds.size() + 1);
    for (const auto& token : buyer.serverTokens)
        sessions[token] = buyer.phone;
    // A copy of the key, so that it does not depend on a record that is being moved from in the
    // same call.
    const auto phone = buyer.phone;
    buyers.emplace(phone, std::move(buyer));
}

const std::string& SandboxServer::Impl::userId(const Buyer& buyer) const {
    return userIds.at(buyer.phone);
}

// Loads the buyers given in the options and returns the text of the first problem, or nothing on
// success. Buyers ahead of the faulty one stay loaded, so after a failure the state is only partly
// filled.
std::optional<std::string> SandboxServer::Impl::seed() {
    if (!forms::isDigits(options.smsCode, 6, 6))
        return "the SMS code must be six digits";
    for (auto& buyer : options.buyers) {
        if (!forms::isTransportPhone(buyer.phone))
            return "buyer phone " + buyer.phone + " is not 55 and eleven digits";
        if (buyers.contains(buyer.phone))
            return "buyer phone " + buyer.phone + " is seeded twice";
        // An empty password is accepted: it marks a buyer who has yet to choose one, and
        // signUpPassword() will take it.
        if (!buyer.password.empty() && !forms::isDigits(buyer.password, 4, 4))
            return "the password of buyer " + buyer.phone + " is not four digits";
        // Each buyer is added before the next is checked, so `sessions` already holds the tokens
        // of earlier buyers and a clash between two buyers shows up here.
        for (const auto& token : buyer.serverTokens)
            if (token.empty() || sessions.contains(token))
                return "a server token of buyer " + buyer.phone + " is empty or not unique";
        addBuyer(buyer);
    }
    failures = options.failures;
    return std::nullopt;
}

bool SandboxServer::Impl::isRightCode(const std::string& code) const {
    return code == options.smsCode;
}

// A trusted device goes straight to the summary; another is first asked about trust, and
// trustDevice() then leads to the summary whichever way the buyer answers.
std::string SandboxServer::Impl::afterCode(const Buyer& buyer, const Call& call) const {
    return trusts(buyer, call) ? summaryStep() : step("device/trust");
}

// Null covers both a request without a checkout token and a token that `purchases` does not hold.
// The pointer refers into the map, so it is good only while that entry stays there.
SandboxServer::Impl::Purchase* SandboxServer::Impl::checkoutOf(const Call& call) {
    if (!call.checkoutToken)
        return nullptr;
    const auto found = purchases.find(*call.checkoutToken);
    return found == purchases.end() ? nullptr : &found->second;
}

// ---- Signing in and up ----

wire::Reply SandboxServer::Impl::phoneLookup(const Call& call) {
    if (auto problem = forms::queryProblem(call.query, {"phone"}))
        return malformed(*problem);
    const auto phone = queryValue(call, "phone");
    if (!phone)
        return malformed("\"phone\" is missing");
    if (!forms::isTransportPhone(*phone))
        return malformed("\"phone\" must be 55 and eleven digits");
    // An unknown phone is not an error: the mode tells the kit whether the code belongs to signing
    // in or to signing up. Nothing is stored, so the later request checks the phone again.
    const bool known = buyers.contains(*phone);
    return answer(Json::object(), step("validation/code",
                                       {{"mode", known ? "signIn" : "signUp"}, {"phone", *phone}}));
}

wire::Reply SandboxServer::Impl::resendSignUpCode(const Call& call) {
    if (auto problem = forms::problem(call.body, {{"phone", Kind::text}}))
        return malformed(*problem);
    if (!forms::isTransportPhone(call.body["phone"].get<std::string>()))
        return malformed("\"phone\" must be 55 and eleven digits");
    // There is nothing to renew, since the code is a fixed setting; the answer names no step.
    return answer(Json::object());
}

wire::Reply SandboxServer::Impl::welcomeCode(const Call& call) {
    if (auto problem = forms::problem(call.body, {}))
        return malformed(*problem);
    const Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    // The phone comes from the stored record rather than from the request, so it goes out masked,
    // unlike in phoneLookup(), which returns what the caller sent.
    return answer(Json::object(),
                  step("validation/code",
                       {{"mode", "welcome"}, {"phone", forms::maskedPhone(buyer->phone)}}));
}

// Each success opens a further session and leaves the buyer's earlier ones open.
wire::Reply SandboxServer::Impl::signIn(const Call& call) {
    if (auto problem = forms::problem(
            call.body,
            {{"phone", Kind::text}, {"phonePin", Kind::text}, {"deviceInfo", Kind::textObject}}))
        return malformed(*problem);
    const auto phone = call.body["phone"].get<std::string>();
    if (!forms::isTransportPhone(phone))
        return malformed("\"phone\" must be 55 and eleven digits");
    const auto buyer = buyers.find(phone);
    if (buyer == buyers.end())
        return refusal(422, "Telefone não cadastrado");
    if (!isRightCode(call.body["phonePin"].get<std::string>()))
        return wrongCode();
    const auto token = issueToken(buyer->second);
    return answer({{"authToken", token}, {"userId", userId(buyer->second)}},
                  afterCode(buyer->second, call));
}

wire::Reply SandboxServer::Impl::validateWelcome(const Call& call) {
    if (auto problem =
            forms::problem(call.body, {{"phonePin", Kind::text}, {"deviceInfo", Kind::textObject}}))
        return malformed(*problem);
    Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    if (!isRightCode(call.body["phonePin"].get<std::string>()))
        return wrongCode();
    // The code renews the session: the token it came with is done.
    revoke(*call.authToken);
    // `buyer` is still valid after the revocation, which removes the token and its session but not
    // the record.
    const auto token = issueToken(*buyer);
    return answer({{"authToken", token}}, afterCode(*buyer, call));
}

wire::Reply SandboxServer::Impl::signUp(const Call& call) {
    // The order matters: the first key present picks the step, and the dispatch below goes by
    // position in this array.
    static constexpr std::array stepKeys{"phoneStep", "passwordStep", "basicDataStep"};
    // contains() is simply false on anything but an object, so without this test an array would be
    // reported as a missing step.
    if (!call.body.is_object())
        return malformed("The body must be a JSON object");
    const auto stepKey =
        std::ranges::find_if(stepKeys, [&](const char* key) { return call.body.contains(key); });
    if (stepKey == stepKeys.end())
        return malformed("One of \"phoneStep\", \"passwordStep\" or \"basicDataStep\" is missing");
    if (auto problem =
            forms::problem(call.body, {{*stepKey, Kind::object}, {"deviceInfo", Kind::textObject}}))
        return malformed(*problem);
    const auto& form = call.body[*stepKey];
    if (stepKey == stepKeys.begin())
        return signUpPhone(call, form);
    if (stepKey == stepKeys.begin() + 1)
        return signUpPassword(call, form);
    return signUpProfile(call, form);
}

wire::Reply SandboxServer::Impl::signUpPhone(const Call&, const Json& form) {
    if (auto problem = forms::problem(form, {{"phone", Kind::text}, {"phonePin", Kind::text}}))
        return malformed("In \"phoneStep\": " + *problem);
    const auto phone = form["phone"].get<std::string>();
    if (!forms::isTransportPhone(phone))
        return malformed("\"phone\" must be 55 and eleven digits");
    if (buyers.contains(phone))
        return refusal(409, "Este telefone já tem cadastro");
    if (!isRightCode(form["phonePin"].get<std::string>()))
        return wrongCode();
    // The record starts with a phone only; its empty password and name are what the next two steps
    // read as progress. The phone counts as registered from here on, even if the sign-up is never
    // finished: phoneLookup() then answers "signIn".
    addBuyer(Buyer{.phone = phone});
    const auto token = issueToken(buyers.at(phone));
    return answer({{"authToken", token}}, step("pin", {{"mode", "register"}}));
}

wire::Reply SandboxServer::Impl::signUpPassword(const Call& call, const Json& form) {
    if (auto problem =
            forms::problem(form, {{"password", Kind::text}, {"passwordConfirmation", Kind::text}}))
        return malformed("In \"passwordStep\": " + *problem);
    if (auto problem = passwordProblem(form))
        return malformed(*problem);
    Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    // A password is changed through the reset only, which checks the buyer first.
    if (!buyer->password.empty())
        return refusal(409, "A senha já foi cadastrada");
    buyer->password = form["password"].get<std::string>();
    return answer({{"authToken", *call.authToken}}, step("profile"));
}

wire::Reply SandboxServer::Impl::signUpProfile(const Call& call, const Json& form) {
    if (auto problem = forms::problem(
            form, {{"name", Kind::text}, {"email", Kind::text}, {"cpf", Kind::text}}))
        return malformed("In \"basicDataStep\": " + *problem);
    const auto name = form["name"].get<std::string>();
    // Refuses an empty name and one made of spaces only. A stored name is therefore never empty,
    // which the check for a finished sign-up below relies on.
    if (name.find_first_not_of(' ') == std::string::npos)
        return malformed("\"name\" must not be empty");
    if (!forms::isEmail(form["email"].get<std::string>()))
        return malformed("\"email\" must be an e-mail address");
    const auto cpf = form["cpf"].get<std::string>();
    if (!forms::isDigits(cpf, 11, 11))
        return malformed("\"cpf\" must be eleven digits, without punctuation");
    // Eleven digits that do not form a valid CPF are a mistake of the buyer's, so they get a
    // refusal in the buyer's language instead of the malformed answer.
    if (!forms::isValidCpf(cpf))
        return refusal(422, "CPF inválido");
    Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    // These two checks keep the order of the sign-up: the password comes before the profile, and
    // the profile is taken once.
    if (buyer->password.empty())
        return refusal(409, "Cadastre a senha primeiro");
    if (!buyer->name.empty())
        return refusal(409, "O cadastro já foi concluído");
    buyer->name = name;
    buyer->email = form["email"].get<std::string>();
    buyer->cpf = cpf;
    return answer({{"authToken", *call.authToken}}, step("device/trust"));
}

wire::Reply SandboxServer::Impl::trustDevice(const Call& call) {
    if (auto problem = forms::problem(call.body, {{"trusted", Kind::boolean}}))
        return malformed(*problem);
    Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    // Answering false stores nothing and needs no device id; it does not withdraw trust given
    // earlier.
    if (call.body["trusted"].get<bool>()) {
        if (!call.deviceId || call.deviceId->empty())
            return malformed("The \"Device-Id\" header is missing");
        // Keeps a device from being listed twice when the buyer confirms it again.
        if (!trusts(*buyer, call))
            buyer->trustedDevices.push_back(*call.deviceId);
    }
    return answer(Json::object(), summaryStep());
}

// ---- The forgotten password ----

wire::Reply SandboxServer::Impl::startReset(const Call& call) {
    if (auto problem = forms::problem(call.body, {}))
        return malformed(*problem);
    const Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    // The code screen asks again with the same request: a resend keeps the reset where it is.
    auto& stage = resets[buyer->phone];
    // From the password stage a new request falls back to the CPF, so the code has to be confirmed
    // again. Progress is kept by phone, not by token, so all of a buyer's sessions share it.
    if (stage != ResetStage::code)
        stage = ResetStage::cpf;
    return answer(Json::object(), step("reset"));
}

wire::Reply SandboxServer::Impl::verifyReset(const Call& call) {
    if (auto problem = forms::problem(call.body, {{"cpf", Kind::text}}))
        return malformed(*problem);
    const auto cpf = call.body["cpf"].get<std::string>();
    if (!forms::isMaskedCpf(cpf))
        return malformed("\"cpf\" must be masked as 000.000.000-00");
    const Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    // operator[] adds a zero-valued entry for a buyer who never asked for a reset, so
    // ResetStage::none has to remain the zero value for the refusal below to work.
    auto& stage = resets[buyer->phone];
    if (stage == ResetStage::none)
        return refusal(409, "Peça a redefinição da senha primeiro");
    // The form carries the mask and the record does not: "123.456.789-09" is compared as
    // "12345678909". A mismatch leaves the stage alone, so the buyer can try again.
    if (forms::digitsOf(cpf) != buyer->cpf)
        return refusal(422, "O CPF não confere com o cadastro");
    stage = ResetStage::code;
    return answer(
        {{"authToken", *call.authToken}},
        step("validation/code", {{"mode", "reset"}, {"phone", forms::maskedPhone(buyer->phone)}}));
}

wire::Reply SandboxServer::Impl::resetCode(const Call& call) {
    if (auto problem = forms::problem(call.body, {{"phonePin", Kind::text}}))
        return malformed(*problem);
    const Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    auto& stage = resets[buyer->phone];
    // Only verifyReset() leads to this stage. A wrong code keeps it, while a right one moves on,
    // so sending the same request again is then refused with 409.
    if (stage != ResetStage::code)
        return refusal(409, "Confirme o CPF primeiro");
    if (!isRightCode(call.body["phonePin"].get<std::string>()))
        return wrongCode();
    stage = ResetStage::password;
    return answer({{"authToken", *call.authToken}}, step("pin", {{"mode", "reset"}}));
}

wire::Reply SandboxServer::Impl::resetPassword(const Call& call) {
    if (auto problem = forms::problem(
            call.body, {{"password", Kind::text}, {"passwordConfirmation", Kind::text}}))
        return malformed(*problem);
    if (auto problem = passwordProblem(call.body))
        return malformed(*problem);
    Buyer* buyer = signedIn(call);
    if (!buyer)
        return signInRequired();
    auto& stage = resets[buyer->phone];
    if (stage != ResetStage::password)
        return refusal(409, "Confirme o código primeiro");
    buyer->password = call.body["password"].get<std::string>();
    // Ends the reset, so one confirmed code allows one change of password; another needs the whole
    // sequence from startReset().
    stage = ResetStage::none;
    return answer({{"authToken", *call.authToken}}, summaryStep());
}

wire::Reply SandboxServer::Impl::logout(const Call& call) {
    if (auto problem = forms::problem(call.body, {}))
        return malformed(*problem);
    // Needed although revoke() tolerates unknown tokens: it makes a second logout with the same
    // token answer that signing in is required, and guards the dereference below. The buyer's
    // other sessions stay open.
    if (!signedIn(call))
        return signInRequired();
    revoke(*call.authToken);
    return answer(Json::object(), signInStep());
}

} // namespace tessaline::sandbox
