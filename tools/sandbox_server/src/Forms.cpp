/*
 * Checks the shape of incoming JSON bodies and queries, and the texts inside them, and returns a
 * message about the first thing wrong or none. problem() compares an object with a list of fields;
 * purchaseProblem() and paymentProblem() build on it, running it again on nested values and adding
 * rules a kind cannot express, such as a positive amount. The text checks are independent and keep
 * no state. passesLuhn() and brandOf() expect text that isDigits() has already accepted.
 */
#include "Forms.hpp"

#include <algorithm>
#include <array>
#include <set>

namespace tessaline::sandbox::forms {

namespace {

std::string inQuotes(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// An empty object passes, because all_of over no items is true; purchaseProblem() therefore
// refuses an empty "contact" itself.
bool isTextObject(const Json& json) {
    return json.is_object() && std::ranges::all_of(json.items(), [](const auto& item) {
               return item.value().is_string();
           });
}

bool hasKind(const Json& value, Kind kind) {
    switch (kind) {
    case Kind::text:
        return value.is_string();
    // A number written with a fraction, such as 3.0, is a float to the parser and fails here; a
    // negative whole number passes.
    case Kind::integer:
        return value.is_number_integer();
    case Kind::boolean:
        return value.is_boolean();
    case Kind::object:
        return value.is_object();
    case Kind::textObject:
        return isTextObject(value);
    case Kind::array:
        return value.is_array();
    }
    return false;
}

std::string_view kindName(Kind kind) {
    switch (kind) {
    case Kind::text:
        return "a text";
    case Kind::integer:
        return "a whole number";
    case Kind::boolean:
        return "true or false";
    case Kind::object:
        return "an object";
    case Kind::textObject:
        return "an object of texts";
    case Kind::array:
        return "an array";
    }
    return "";
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::string> problem(const Json& body, std::initializer_list<Field> fields) {
    if (!body.is_object())
        return "The body must be a JSON object";
    // Unknown keys are looked for before missing ones, so a misspelt required key is reported as
    // unexpected, not as missing.
    for (const auto& [key, value] : body.items())
        if (std::ranges::none_of(fields, [&](const Field& field) { return field.name == key; }))
            return "Unexpected key " + inQuotes(key);
    for (const auto& field : fields) {
        const auto found = body.find(std::string(field.name));
        if (found == body.end()) {
            if (field.required)
                return inQuotes(field.name) + " is missing";
            continue;
        }
        if (!hasKind(*found, field.kind))
            return inQuotes(field.name) + " must be " + std::string(kindName(field.kind));
    }
    return std::nullopt;
}

std::optional<std::string>
queryProblem(const std::vector<std::pair<std::string, std::string>>& query,
             std::initializer_list<std::string_view> names) {
    std::set<std::string> seen;
    for (const auto& [name, value] : query) {
        if (std::ranges::find(names, name) == names.end())
            return "Unexpected query parameter " + inQuotes(name);
        if (!seen.insert(name).second)
            return "Repeated query parameter " + inQuotes(name);
    }
    return std::nullopt;
}

bool isDigits(std::string_view text, std::size_t minLength, std::size_t maxLength) {
    return text.size() >= minLength && text.size() <= maxLength &&
           std::ranges::all_of(text, isDigit);
}

bool isTransportPhone(std::string_view text) {
    return text.starts_with("55") && isDigits(text, 13, 13);
}

bool isMaskedCpf(std::string_view text) {
    static constexpr std::string_view shape = "###.###.###-##";
    if (text.size() != shape.size())
        return false;
    // Only the layout is compared: a digit wherever the shape has #, the same character elsewhere.
    // Whether the check digits are right is for isValidCpf(), which takes the bare digits.
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '#' ? !isDigit(text[i]) : text[i] != shape[i])
            return false;
    return true;
}

std::string digitsOf(std::string_view text) {
    std::string digits;
    std::ranges::copy_if(text, std::back_inserter(digits), isDigit);
    return digits;
}

// The length test comes first, so digits[0] exists when the repeated-digit test reads it. That
// test is needed because eleven equal digits can satisfy the sums: nine 1s weigh 54, 54 % 11 is
// 10, and 11 - 10 gives 1 again.
bool isValidCpf(std::string_view digits) {
    if (!isDigits(digits, 11, 11) ||
        std::ranges::all_of(digits, [&](char c) { return c == digits[0]; }))
        return false;
    // Weights fall from count + 1 to 2. For 11144477735 the first nine digits sum to 162, 162 % 11
    // is 8 and the digit is 3; the first ten sum to 204, the rest is 6 and the digit is 5.
    const auto checkDigit = [&](std::size_t count) {
        int sum = 0;
        for (std::size_t i = 0; i < count; ++i)
            sum += (digits[i] - '0') * static_cast<int>(count + 1 - i);
        const int rest = sum % 11;
        return rest < 2 ? 0 : 11 - rest;
    };
    return checkDigit(9) == digits[9] - '0' && checkDigit(10) == digits[10] - '0';
}

bool isEmail(std::string_view text) {
    const auto at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos)
        return false;
    const auto domain = text.substr(at + 1);
    const auto dot = domain.find('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size() &&
           std::ranges::none_of(text, [](char c) { return c == ' '; });
}

// Works from the last digit leftwards and doubles every second one, taking 9 off a two-digit
// result. For "59" that is 9, then 5 doubled to 10 and cut to 1, a sum of 10, which passes. All
// zeros would sum to 0, so a digit other than 0 is also required, which makes empty text fail too.
bool passesLuhn(std::string_view digits) {
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int digit = *it - '0';
        if (doubled && (digit *= 2) > 9)
            digit -= 9;
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0 && std::ranges::any_of(digits, [](char c) { return c != '0'; });
}

std::optional<std::string> brandOf(std::string_view digits) {
    const auto startsWithAny = [&](std::initializer_list<std::string_view> prefixes) {
        return std::ranges::any_of(prefixes,
                                   [&](std::string_view p) { return digits.starts_with(p); });
    };
    // The length test keeps a short number from matching by value, and stoi() needs the prefix to
    // start with a digit or it throws.
    const auto prefixIn = [&](std::size_t length, int low, int high) {
        if (digits.size() < length)
            return false;
        const int prefix = std::stoi(std::string(digits.substr(0, length)));
        return prefix >= low && prefix <= high;
    };
    // The local brands share prefixes with the international ones, so they are asked first.
    if (startsWithAny({"401178", "401179", "431274", "438935", "451416", "457393", "457631",
                       "457632", "504175", "506699", "5067", "509", "627780", "636297", "636368",
                       "650", "6516", "6550"}))
        return "ELO";
    // 3841 must be tried before the 38 of DINERS below, which would otherwise claim it.
    if (startsWithAny({"606282", "3841"}))
        return "HIPERCARD";
    if (startsWithAny({"34", "37"}))
        return "AMEX";
    if (startsWithAny({"36", "38", "300", "301", "302", "303", "304", "305"}))
        return "DINERS";
    if (digits.starts_with('4'))
        return "VISA";
    if (prefixIn(2, 51, 55) || prefixIn(4, 2221, 2720))
        return "MASTERCARD";
    return std::nullopt;
}

std::optional<std::string> purchaseProblem(const Json& body) {
    if (auto wrong = problem(body, {{"amount", Kind::integer},
                                    {"customData", Kind::textObject},
                                    {"contact", Kind::textObject, false}}))
        return wrong;
    // The reader keeps every positive whole number unsigned.
    if (!body["amount"].is_number_unsigned() || body["amount"].get<std::uint64_t>() == 0)
        return "\"amount\" must be positive";
    if (const auto contact = body.find("contact"); contact != body.end()) {
        if (contact->empty())
            return "\"contact\" is sent only with a field";
        if (auto wrong = problem(*contact, {{"name", Kind::text, false},
                                            {"email", Kind::text, false},
                                            {"cpf", Kind::text, false},
                                            {"phoneNumber", Kind::text, false}}))
            return "In \"contact\": " + *wrong;
    }
    return std::nullopt;
}

std::optional<std::string> paymentProblem(const Json& body) {
    if (auto wrong = problem(body, {{"paymentList", Kind::array},
                                    {"deviceFingerprint", Kind::textObject},
                                    {"password", Kind::text, false},
                                    {"installmentId", Kind::integer, false}}))
        return wrong;
    // Reading a missing key through a const Json is undefined in the library, so this read must
    // follow the problem() call that proves the key is there.
    const auto& list = body["paymentList"];
    if (list.empty())
        return "\"paymentList\" must not be empty";
    for (const auto& method : list) {
        if (auto wrong =
                problem(method, {{"userPaymentMethodId", Kind::text}, {"amount", Kind::integer}}))
            return "In \"paymentList\": " + *wrong;
        if (!method["amount"].is_number_unsigned() || method["amount"].get<std::uint64_t>() == 0)
            return "\"amount\" must be a positive whole number of cents";
    }
    return std::nullopt;
}

// Takes the last eleven characters, so the text must have at least that many, then shows the first
// two and the last four: "5511987654321" gives "(11) *****-4321".
std::string maskedPhone(std::string_view transportPhone) {
    const auto national = transportPhone.substr(transportPhone.size() - 11);
    return "(" + std::string(national.substr(0, 2)) + ") *****-" + std::string(national.substr(7));
}

} // namespace tessaline::sandbox::forms
