/*
 * Makes the kit's own errors as shared objects and turns a kind into its case name, which also
 * serves as the error's description.
 */
#include "foundation/errors/InternalError.hpp"

#include <memory>

namespace tessaline {

ErrorPtr InternalError::make(Kind kind) {
    return std::make_shared<InternalError>(kind);
}

std::string InternalError::description() const {
    return std::string(toString(kind_));
}

std::string_view toString(InternalError::Kind kind) {
    switch (kind) {
    case InternalError::Kind::missingPayload:
        return "missingPayload";
    case InternalError::Kind::missingParameter:
        return "missingParameter";
    case InternalError::Kind::passwordsDontMatch:
        return "passwordsDontMatch";
    case InternalError::Kind::noStep:
        return "noStep";
    case InternalError::Kind::missingPresentationContext:
        return "missingPresentationContext";
    }
    // Reached only by a value outside the enumerators. With no `default` in the switch, compilers
    // can warn when a new kind lacks its case.
    return "unknown";
}

} // namespace tessaline
