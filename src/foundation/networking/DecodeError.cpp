/*
 * Makes the error for an empty server description as a shared object with a fixed text.
 */
#include "foundation/networking/DecodeError.hpp"

#include <memory>

namespace tessaline {

ErrorPtr DecodeError::couldntDecode() {
    return std::make_shared<DecodeError>(Kind::couldntDecode);
}

std::string DecodeError::description() const {
    return "couldntDecode";
}

} // namespace tessaline
