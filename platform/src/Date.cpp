/*
 * Takes the current time from the installed clock, so setClock governs Date::now() too.
 */
#include "tessaline/platform/Date.hpp"

#include "tessaline/platform/Clock.hpp"

namespace tessaline::platform {

Date Date::now() {
    return Date(clock().now());
}

} // namespace tessaline::platform
