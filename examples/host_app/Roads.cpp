/*
 * Builds the purchases the buyer walks, as lists of moves, and sums up how they ended. A move
 * checks its screen before it acts, by a text it shows or by the very button it taps, so it
 * answers false until that screen is there and can be asked again. purchasesFor() picks what to
 * walk, putting a sign-in before a road walked alone that needs one, and summary() takes those
 * same purchases with their outcomes, matched by index. The moves run long after the functions
 * that build them return, so their lambdas hold either views of constants or strings of their own.
 */
#include "Roads.hpp"

#include <tessaline/sandbox/DemoBuyer.hpp>

#include <algorithm>
#include <utility>

namespace host {
namespace {

namespace demo = tessaline::sandbox::demo;
using Kind = tessaline::PaymentCompletionResult::Kind;

// What the buyer reads on the sheet.
namespace words {
// Buyer::sees() wants the whole text, so a constant used with it has to match its label down to
// the full stop; with one letter off, the move keeps answering false.
constexpr std::string_view signUp = "Criar minha conta";
constexpr std::string_view signIn = "Já tenho conta";
constexpr std::string_view signUpPhone =
    "Digite o número do seu celular. Vamos enviar um código por SMS para confirmar que é você.";
constexpr std::string_view signInPhone = "Digite o número do seu celular para entrar na sua conta.";
// A placeholder, not a title: fill() finds a field by either. The CPF is reached both ways, by its
// title on the profile (cpfField) and by its placeholder on the security check (cpfPlaceholder).
constexpr std::string_view phoneField = "(11) 91234-5678";
constexpr std::string_view code = "Enviamos um código de 6 dígitos por SMS para o seu celular.";
constexpr std::string_view resetCode =
    "Enviamos um código por SMS para o seu celular. Digite-o para criar uma nova senha.";
constexpr std::string_view newPassword = "Você vai usar essa senha para confirmar seus pagamentos.";
constexpr std::string_view resetPassword = "Escolha uma nova senha para a sua conta.";
constexpr std::string_view passwordHint = "Senha";
constexpr std::string_view passwordAgainHint = "Confirme a senha";
constexpr std::string_view profile =
    "Precisamos de algumas informações para concluir seu cadastro.";
constexpr std::string_view nameField = "Nome completo";
constexpr std::string_view emailField = "E-mail";
constexpr std::string_view cpfField = "CPF";
constexpr std::string_view trust = "Confiar neste dispositivo";
constexpr std::string_view notNow = "Agora não";
constexpr std::string_view welcomeBack = "Que bom ter você de volta!";
// Ends in a space because the text goes on after it; the buyer looks for it as a start, not as a
// whole.
constexpr std::string_view continueAs = "Continuar como ";
constexpr std::string_view noCard = "Nenhum cartão cadastrado";
constexpr std::string_view addCard = "Adicionar cartão";
constexpr std::string_view changeCard = "Trocar";
constexpr std::string_view installments = "PARCELAMENTO";
constexpr std::string_view pay = "Pagar";
constexpr std::string_view notMe = "Não é você?";
constexpr std::string_view signOut = "Sair da conta";
constexpr std::string_view cardList = "Escolha o cartão para esta compra.";
constexpr std::string_view cardNumberField = "Número do cartão";
constexpr std::string_view cardHolderField = "Nome impresso no cartão";
constexpr std::string_view cardExpiryField = "Validade";
constexpr std::string_view cardCodeField = "CVV";
constexpr std::string_view saveCard = "Salvar cartão";
constexpr std::string_view installmentList = "Em quantas vezes?";
constexpr std::string_view confirmPayment = "Digite sua senha da Tessaline para concluir a compra.";
constexpr std::string_view forgotPassword = "Esqueci minha senha";
constexpr std::string_view checkCpf = "Para sua segurança, informe o CPF cadastrado na sua conta.";
constexpr std::string_view cpfPlaceholder = "000.000.000-00";
constexpr std::string_view cancelOneClick = "Cancelar";
// These letters also begin signOut, so a tap by start could hit either one; both moves use
// tapButton(), which goes by the title.
constexpr std::string_view leave = "Sair";
constexpr std::string_view ok = "OK";
} // namespace words

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string greeting() {
    // onSummary() matches this whole text to know that the checkout summary is in front, for the
    // known buyer.
    return "Olá, " + std::string(demo::firstName) + "!";
}

/// The sandbox code with its last digit changed.
std::string wrongCode() {
    std::string code(demo::smsCode);
    // Adds one modulo ten, so a final 4 becomes 5 and a final 9 wraps round to 0: the length stays
    // the same and the result always differs from the right code.
    code.back() = static_cast<char>('0' + (code.back() - '0' + 1) % 10);
    return code;
}

std::string card(std::string_view lastFour) {
    // The moves look for this as the start of a text, on the summary and in the card list, so
    // whatever follows the four digits there does not matter.
    return "•••• " + std::string(lastFour);
}

// --- Moves, screen by screen ---

Move onboarding(std::string_view choice) {
    // The lambda keeps a view of the choice, not a copy, so the characters must outlive the move,
    // as the constants in words do. The same goes for the other moves built from a string_view.
    return {"taps " + inQuotes(choice) + " on the onboarding",
            [choice](Buyer& buyer) { return buyer.tapButton(choice); }};
}

/// The phone entry of the mode whose text it shows; the number's last digit sends it.
Move phone(std::string_view modeText) {
    return {"types the phone number", [modeText](Buyer& buyer) {
                // Sign-up and sign-in look for the phone field by the same placeholder; the mode's
                // text is what keeps the buyer from typing on the wrong one of the two screens.
                return buyer.sees(modeText) && buyer.fill(words::phoneField, demo::phone);
            }};
}

/// The code screen that shows the text; the sixth digit sends the code.
Move code(std::string_view screenText) {
    return {"types the SMS code", [screenText](Buyer& buyer) {
                return buyer.sees(screenText) && buyer.enterDigits(demo::smsCode);
            }};
}

/// A new password and its confirmation, each sent by its fourth digit.
std::vector<Move> choosePassword(std::string_view screenText, std::string_view password) {
    return {
        {"types a new password",
         [=](Buyer& buyer) {
             // The hint is matched whole, so "Confirme a senha" does not pass for "Senha", and
             // this move cannot type into the confirmation.
             return buyer.sees(screenText) && buyer.sees(words::passwordHint) &&
                    buyer.enterDigits(password);
         }},
        {"types the password again",
         [=](Buyer& buyer) {
             return buyer.sees(words::passwordAgainHint) && buyer.enterDigits(password);
         }},
    };
}

Move fillProfile() {
    // The shop gave the name and e-mail; the CPF's last digit sends the form.
    return {"fills in the profile: name, e-mail and CPF", [](Buyer& buyer) {
                // The chain stops at the first field that cannot be filled, so the CPF, which
                // sends the form, is typed only after the name and e-mail are in. When the move is
                // asked again, fill() passes over the fields that already hold their text.
                return buyer.sees(words::profile) && buyer.fill(words::nameField, demo::name) &&
                       buyer.fill(words::emailField, demo::email) &&
                       buyer.fill(words::cpfField, demo::cpf);
            }};
}

Move trustDevice(bool trust) {
    const auto choice = trust ? words::trust : words::notNow;
    return {"taps " + inQuotes(choice) + " on the trust screen",
            [choice](Buyer& buyer) { return buyer.tapButton(choice); }};
}

Move welcomeBack() {
    return {"taps " + inQuotes(std::string(words::continueAs) + "…") + " on the welcome back",
            [](Buyer& buyer) {
                return buyer.sees(words::welcomeBack) && buyer.tapText(words::continueAs);
            }};
}

/// A tap on the checkout summary once it greets the buyer and shows `shown`.
Move onSummary(std::string says, std::string shown, std::function<bool(Buyer&)> tap) {
    return {std::move(says), [shown = std::move(shown), tap = std::move(tap)](Buyer& buyer) {
                // The tap comes last, so nothing is touched before the greeting and the wanted
                // text both show. An empty text asks for the greeting alone; a given one is
                // matched by its start, so "3x" is found in a longer installments line.
                return buyer.sees(greeting()) && (shown.empty() || buyer.seesStart(shown)) &&
                       tap(buyer);
            }};
}

// A road that has just changed the card or the installments passes the text it expects, so the
// payment waits until the summary shows the new choice; otherwise the buyer could pay with the old
// one.
Move payFromSummary(std::string shown = {}) {
    return onSummary("taps " + inQuotes(words::pay) + " on the checkout summary", shown,
                     [](Buyer& buyer) { return buyer.tapButton(words::pay); });
}

Move addCardFromEmptySummary() {
    return onSummary("taps " + inQuotes(words::addCard) + " on the empty checkout summary",
                     std::string(words::noCard),
                     [](Buyer& buyer) { return buyer.tapText(words::addCard); });
}

Move addCardFromList() {
    return {"taps " + inQuotes(words::addCard) + " on the card list", [](Buyer& buyer) {
                return buyer.sees(words::cardList) && buyer.tapButton(words::addCard);
            }};
}

Move fillCard(std::string_view number, std::string_view expiry) {
    return {"types a test card and taps " + inQuotes(words::saveCard), [=](Buyer& buyer) {
                // Saving is tapped only once the four fields are filled. If the button cannot be
                // tapped yet, the move answers false and the whole chain runs again, leaving the
                // filled fields as they are. Both test cards use the same security code.
                return buyer.sees(words::cardNumberField) &&
                       buyer.fill(words::cardNumberField, number) &&
                       buyer.fill(words::cardHolderField, demo::cardHolder) &&
                       buyer.fill(words::cardExpiryField, expiry) &&
                       buyer.fill(words::cardCodeField, demo::cardSecurityCode) &&
                       buyer.tapButton(words::saveCard);
            }};
}

Move chooseCard(std::string_view lastFour) {
    return {"chooses the card " + card(lastFour) + " in the list", [lastFour](Buyer& buyer) {
                return buyer.sees(words::cardList) && buyer.tapRow(card(lastFour));
            }};
}

Move confirmWithPassword(std::string_view password) {
    return {"types the payment password", [password](Buyer& buyer) {
                return buyer.sees(words::confirmPayment) && buyer.enterDigits(password);
            }};
}

Move readServerError() {
    // Whatever the alert says will do: the move checks that there is a message, not which one, and
    // the wording is not compared with anything.
    return {"reads the server's error and taps " + inQuotes(words::ok),
            [](Buyer& buyer) { return buyer.alertMessage() && buyer.tapAlert(words::ok); }};
}

// --- The roads ---

std::vector<Move> operator+(std::vector<Move> first, std::vector<Move> then) {
    // Keeps the order, the first list's moves before the second's. Both lists come in by value, so
    // the temporaries the roads join here are moved along rather than copied.
    std::ranges::move(then, std::back_inserter(first));
    return first;
}

// Goes from the onboarding to a paid purchase in 3 installments. The password chosen on the way is
// the one that confirms the payment, and declining to trust the device is followed by that
// password step.
Purchase signUpRoad() {
    return {
        "sign-up",
        std::vector<Move>{
            onboarding(words::signUp),
            phone(words::signUpPhone),
            code(words::code),
        } + choosePassword(words::newPassword, demo::password) +
            std::vector<Move>{
                fillProfile(),
                trustDevice(false),
                addCardFromEmptySummary(),
                fillCard(demo::cardNumber, demo::cardExpiry),
                chooseCard(demo::cardLastFour),
                onSummary("taps the installments on the checkout summary", card(demo::cardLastFour),
                          [](Buyer& buyer) { return buyer.tapText(words::installments); }),
                {"chooses 3 installments",
                 [](Buyer& buyer) {
                     return buyer.sees(words::installmentList) && buyer.tapRow("3x");
                 }},
                payFromSummary("3x"),
                confirmWithPassword(demo::password),
            },
        Kind::success};
}

// Replaces the account's password halfway through the purchase, then pays with the new one. In the
// full walk this comes after sign-up, which still confirms with the old password, and none of the
// roads after it types a payment password.
Purchase resetRoad() {
    return {
        "reset",
        std::vector<Move>{
            welcomeBack(),
            code(words::code),
            trustDevice(false),
            payFromSummary(),
            {"taps " + inQuotes(words::forgotPassword) + " on the payment confirmation",
             [](Buyer& buyer) {
                 return buyer.sees(words::confirmPayment) && buyer.tapButton(words::forgotPassword);
             }},
            {"types the CPF",
             [](Buyer& buyer) {
                 return buyer.sees(words::checkCpf) && buyer.fill(words::cpfPlaceholder, demo::cpf);
             }},
            code(words::resetCode),
        } + choosePassword(words::resetPassword, demo::newPassword) +
            std::vector<Move>{
                payFromSummary(),
                {"types the old password",
                 [](Buyer& buyer) {
                     // Tried on purpose after the reset: the server has to refuse the old
                     // password, and the next move waits for that alert before the new one is
                     // typed.
                     return buyer.sees(words::confirmPayment) && buyer.enterDigits(demo::password);
                 }},
                readServerError(),
                confirmWithPassword(demo::newPassword),
            },
        Kind::success};
}

// Trusts the device, so no password move follows the payment. The buyer pays only once the summary
// shows the second card, which proves that the choice in the list has reached it.
Purchase trustAndCardListRoad() {
    return {"trust-and-card-list",
            {
                welcomeBack(),
                code(words::code),
                trustDevice(true),
                onSummary("taps " + inQuotes(words::changeCard) + " on the checkout summary", {},
                          [](Buyer& buyer) { return buyer.tapText(words::changeCard); }),
                addCardFromList(),
                fillCard(demo::secondCardNumber, demo::secondCardExpiry),
                chooseCard(demo::secondCardLastFour),
                payFromSummary(card(demo::secondCardLastFour)),
            },
            Kind::success};
}

Move seeOneClick() {
    // Looks without tapping: the move is done as soon as the cancel button could be tapped, and
    // the countdown is left to run. The one-click and refused roads have no other move.
    return {"sees the one-click countdown",
            [](Buyer& buyer) { return buyer.canTap(words::cancelOneClick); }};
}

Purchase oneClickRoad() {
    return {"one-click", {seeOneClick()}, Kind::success};
}

// Stops the countdown, signs out and signs in again with the phone number. It starts on a trusted
// device, and after the new sign-in it has neither a trust move nor a password move.
Purchase notMeRoad() {
    return {"not-me",
            {
                seeOneClick(),
                {"taps " + inQuotes(words::cancelOneClick) + " on the one-click countdown",
                 [](Buyer& buyer) { return buyer.tapButton(words::cancelOneClick); }},
                onSummary("taps " + inQuotes(words::notMe) + " on the checkout summary", {},
                          [](Buyer& buyer) { return buyer.tapButton(words::notMe); }),
                {"taps " + inQuotes(words::signOut),
                 [](Buyer& buyer) { return buyer.tapButton(words::signOut); }},
                phone(words::signInPhone),
                {"types a wrong SMS code",
                 [](Buyer& buyer) {
                     // The right code is typed later into the same entry; enterDigits() first
                     // deletes the digits left there by the wrong one.
                     return buyer.sees(words::code) && buyer.enterDigits(wrongCode());
                 }},
                readServerError(),
                code(words::code),
                payFromSummary(),
            },
            Kind::success};
}

// The buyer does the same as on the one-click road; the refusal reason is what makes the shop turn
// the payment down, so the expected end is a failure.
Purchase refusedRoad() {
    return {"refused", {seeOneClick()}, Kind::failure, "Saldo insuficiente"};
}

/// Signs the known buyer in (trusting the device or not), then leaves the sheet from the
/// checkout summary.
Purchase signInPrelude(bool trust) {
    // Nothing is paid here, so the expected end is a cancellation. The title must differ from
    // every road's, because isRoad() goes by titles and would otherwise count the prelude in the
    // summary.
    return {std::string("prelude: sign in") + (trust ? " and trust this device" : ""),
            {
                onboarding(words::signIn),
                phone(words::signInPhone),
                code(words::code),
                trustDevice(trust),
                onSummary("closes the sheet on the checkout summary", {},
                          [](Buyer& buyer) { return buyer.tapClose(); }),
                {"taps " + inQuotes(words::leave),
                 [](Buyer& buyer) { return buyer.tapButton(words::leave); }},
            },
            Kind::canceled};
}

} // namespace

const std::vector<Road>& roads() {
    using Start = Road::Start;
    // Built once, on the first call, and kept until the program ends, so iterators from separate
    // calls can be compared. The order carries state: the trust road comes before the three that
    // start trusted, because it is the one that trusts the device.
    static const std::vector<Road> all{
        {"sign-up", Start::fresh, signUpRoad()},
        {"reset", Start::signedIn, resetRoad()},
        {"trust-and-card-list", Start::signedIn, trustAndCardListRoad()},
        {"one-click", Start::trusted, oneClickRoad()},
        {"not-me", Start::trusted, notMeRoad()},
        {"refused", Start::trusted, refusedRoad()},
    };
    return all;
}

bool isRoad(const Purchase& purchase) {
    // Compared by title, as purchasesFor() hands out copies. The projection names a reference as
    // its return type; left to deduction, it would copy each title.
    return std::ranges::find(roads(), purchase.title, [](const Road& road) -> const std::string& {
               return road.purchase.title;
           }) != roads().end();
}

std::string summary(const std::vector<Purchase>& purchases,
                    const std::vector<std::optional<std::string>>& outcomes) {
    // Counts the roads among the purchases, including those never reached, so it is the total
    // after "of" in the line.
    std::size_t walked = 0;
    std::size_t asExpected = 0;
    std::string didNot;
    std::string notWalked;
    for (std::size_t i = 0; i < purchases.size(); ++i) {
        if (!isRoad(purchases[i]))
            continue;
        ++walked;
        const auto& title = purchases[i].title;
        // Null stands for a road not walked, either because its outcome is none or because the
        // list of outcomes is too short to hold it. An empty string means it ended as expected;
        // any other text is the reason it did not.
        const auto* outcome = i < outcomes.size() && outcomes[i] ? &*outcomes[i] : nullptr;
        if (!outcome)
            notWalked += (notWalked.empty() ? "" : ", ") + title;
        else if (outcome->empty())
            ++asExpected;
        else
            didNot += "; " + title + " did not (" + *outcome + ")";
    }
    // Three roads a, b and c with the outcomes empty, "x" and none give "== 1 of 3 roads ended as
    // expected; b did not (x); not walked: c ==".
    return "== " + std::to_string(asExpected) + " of " + std::to_string(walked) +
           (walked == 1 ? " road" : " roads") + " ended as expected" + didNot +
           (notWalked.empty() ? "" : "; not walked: " + notWalked) + " ==";
}

std::optional<std::vector<Purchase>> purchasesFor(const std::optional<std::string>& road) {
    std::vector<Purchase> purchases;
    if (!road) {
        // No prelude is needed in the full walk: the first road starts fresh and each later one
        // takes over the state left to it.
        for (const auto& each : roads())
            purchases.push_back(each.purchase);
        return purchases;
    }
    auto found = std::ranges::find(roads(), *road, &Road::name);
    if (found == roads().end())
        return std::nullopt;
    // "sign-up" gives one purchase; "reset" gives a plain sign-in and then the road; "one-click"
    // gives a sign-in that also trusts the device, then the road.
    if (found->start != Road::Start::fresh)
        purchases.push_back(signInPrelude(found->start == Road::Start::trusted));
    purchases.push_back(found->purchase);
    return purchases;
}

std::vector<std::string> typedSecrets() {
    // The wrong code belongs here as well, since the not-me road types it. A new move that types
    // another secret needs its value added, or the transcript will show it.
    return {std::string(demo::smsCode),          wrongCode(),
            std::string(demo::password),         std::string(demo::newPassword),
            std::string(demo::cardNumber),       std::string(demo::secondCardNumber),
            std::string(demo::cardSecurityCode), std::string(demo::cpfMasked)};
}

} // namespace host
