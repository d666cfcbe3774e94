#pragma once

// The exact forms of the requests the sandbox takes, and the texts it checks inside them. Every
// check answers what is wrong, or none, so that a refusal can say why.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaline::sandbox::forms {

using Json = nlohmann::json;

enum class Kind { text, integer, boolean, object, textObject, array };

struct Field {
    std::string_view name;
    Kind kind;
    bool required = true;
};

/// `body` is an object holding exactly `fields`: every required one, no other key, each of its
/// kind.
std::optional<std::string> problem(const Json& body, std::initializer_list<Field> fields);

/// A query of these names only, each at most once.
std::optional<std::string>
queryProblem(const std::vector<std::pair<std::string, std::string>>& query,
             std::initializer_list<std::string_view> names);

bool isDigits(std::string_view text, std::size_t minLength, std::size_t maxLength);
/// The country code 55 and eleven digits, nothing else.
bool isTransportPhone(std::string_view text);
/// "000.000.000-00".
bool isMaskedCpf(std::string_view text);
std::string digitsOf(std::string_view text);
/// Eleven digits, not all the same, whose last two are the check digits of the nine before.
bool isValidCpf(std::string_view digits);
bool isEmail(std::string_view text);
bool passesLuhn(std::string_view digits);
/// The brand the number's prefix names, as the kit names brands; none for a brand not taken.
std::optional<std::string> brandOf(std::string_view digits);

/// The purchase of a checkout or widgets request.
std::optional<std::string> purchaseProblem(const Json& body);
/// The payment's shape; whose cards and which options are the caller's to check.
std::optional<std::string> paymentProblem(const Json& body);

/// "(11) *****-4321": the buyer recognises the number and the screen does not show it whole.
std::string maskedPhone(std::string_view transportPhone);

} // namespace tessaline::sandbox::forms
