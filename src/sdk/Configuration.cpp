#include <tessaline/Configuration.hpp>

namespace tessaline {

std::string Configuration::Environment::description() const {
    switch (kind_) {
    case Kind::sandbox:
        return "sandbox";
    case Kind::production:
        return "production";
    case Kind::custom:
        // Logged at info level: an address may carry credentials or tokens.
        return "custom(" + (url_ ? url_->redactedString() : std::string()) + ")";
    }
    return {};
}

} // namespace tessaline
