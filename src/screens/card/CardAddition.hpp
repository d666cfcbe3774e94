#pragma once

#include <cstdint>
#include <string>

namespace tessaline {

/// The card the buyer entered.
struct CardAddition {
    /// The card number's decimal digits.
    std::string number;
    /// The holder name as typed.
    std::string owner;
    std::int64_t expirationMonth = 0;
    /// As typed: no century added.
    std::int64_t expirationYear = 0;
    std::string cvv;
};

} // namespace tessaline
