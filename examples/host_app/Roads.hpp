#pragma once

// The roads the buyer walks through the payment sheet, each one purchase from a widget tap to the
// host's final result, and the short purchases that bring a fresh kit to the state a road starts
// from.

#include "Buyer.hpp"

#include <tessaline/PaymentCompletionResult.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

/// One thing the buyer does on the sheet once the screen allows it.
struct Move {
    /// What the buyer does, as printed: never what it types.
    std::string says;
    /// Does it when the screen allows and answers whether it did; else changes nothing.
    std::function<bool(Buyer&)> act;
};

/// One purchase: a tap on the payment widgets, the buyer's moves, then the result it must end
/// with.
struct Purchase {
    std::string title;
    std::vector<Move> moves;
    tessaline::PaymentCompletionResult::Kind expected;
    /// The shop refuses the payment with this reason instead of authorizing it; the flow must
    /// then end with the shop's error.
    std::optional<std::string> refusal = std::nullopt;
};

struct Road {
    std::string name;
    /// What a road walked alone needs before it: nothing, a signed-in kit, or a signed-in kit on a
    /// device the buyer trusts.
    enum class Start { fresh, signedIn, trusted } start;
    Purchase purchase;
};

/// Every road, in the order one walk takes them, each starting from the state the one before
/// leaves; roads.txt (the generated RoadList.hpp) says what each walks, in the same order.
const std::vector<Road>& roads();

/// Whether the purchase walks one of the roads (a prelude that brings the kit to a road's start
/// does not).
bool isRoad(const Purchase& purchase);

/// The walk's last line: "== 6 of 6 roads ended as expected ==", then each road that did not with
/// why (`outcomes`, by purchase: none when not walked, empty when as expected, else why not), then
/// the roads not walked.
std::string summary(const std::vector<Purchase>& purchases,
                    const std::vector<std::optional<std::string>>& outcomes);

/// The purchases of a walk: every road in order, or the one named after the purchase that
/// brings a kit on the known buyer's server to where it starts. None for an unknown name.
std::optional<std::vector<Purchase>> purchasesFor(const std::optional<std::string>& road);

/// What the buyer types that the transcript must not show; the CPF as its field shows it (its
/// digits alone begin like the card's expiry, which is no secret).
std::vector<std::string> typedSecrets();

} // namespace host
