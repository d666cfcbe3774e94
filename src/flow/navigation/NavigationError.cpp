/*
 * Builds step engine errors as shared pointers and gives each kind its text, which description()
 * takes from toString().
 */
#include "flow/navigation/NavigationError.hpp"

#include <memory>

namespace tessaline {

ErrorPtr NavigationError::make(Kind kind) {
    return std::make_shared<NavigationError>(kind);
}

std::string NavigationError::description() const {
    return std::string(toString(kind_));
}

std::string_view toString(NavigationError::Kind kind) {
    switch (kind) {
    case NavigationError::Kind::stepNotFoundInModule:
        return "stepNotFoundInModule";
    case NavigationError::Kind::unknownModule:
        return "unknownModule";
    case NavigationError::Kind::abort:
        return "abort";
    case NavigationError::Kind::missingFinalizeParameter:
        return "missingFinalizeParameter";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; a new
    // kind needs its own case.
    return "unknown";
}

} // namespace tessaline
