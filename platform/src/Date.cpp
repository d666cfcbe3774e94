#include "platform/Date.hpp"

#include "platform/Clock.hpp"

namespace platform {

Date Date::now() {
    return Date(clock().now());
}

} // namespace platform
