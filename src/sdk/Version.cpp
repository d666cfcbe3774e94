/*
 * Returns the version macro's text as a new string per call.
 */
#include <tessaline/Version.hpp>

namespace tessaline {

std::string version() {
    return TESSALINE_VERSION_STRING;
}

} // namespace tessaline
