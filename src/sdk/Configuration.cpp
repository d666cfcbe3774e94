#include <tessaline/Configuration.hpp>

namespace tessaline {

std::string Configuration::Environment::description() const {
    switch (kind_) {
    case Kind::sandbox:
        return "sandbox";
    case Kind::production:
        return "production";
    case Kind::custom:
        return "custom(" + (url_ ? url_->absoluteString() : std::string()) + ")";
    }
    return {};
}

} // namespace tessaline
