/*
 * Turns an entered card into the body of the POST that stores it, naming AddCardResponse as the
 * type its answer decodes to. It owns its copy of the card, so a later attempt that replaces the
 * view model's card leaves this request unchanged.
 */
#pragma once

#include "foundation/networking/HTTPRequest.hpp"
#include "screens/card/AddCardResponse.hpp"
#include "screens/card/CardAddition.hpp"

namespace tessaline {

/// POST "cards" {"number", "holderName", "expMonth", "expYear", "cvv"}.
struct AddCardRequest final : HTTPRequest {
    using Response = AddCardResponse;

    explicit AddCardRequest(CardAddition cardAddition) : cardAddition(std::move(cardAddition)) {}

    CardAddition cardAddition;

    HTTPMethod method() const override { return HTTPMethod::post; }
    std::string path() const override { return "cards"; }
    Parameters parameters() const override {
        // The expiry parts are integers: a typed 07/27 goes in as 7 and 27.
        return {{"number", cardAddition.number},
                {"holderName", cardAddition.owner},
                {"expMonth", cardAddition.expirationMonth},
                {"expYear", cardAddition.expirationYear},
                {"cvv", cardAddition.cvv}};
    }
};

} // namespace tessaline
