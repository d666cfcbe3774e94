/*
 * Shortens a runtime type name for messages by demangling it, then cutting template arguments and
 * namespaces.
 */
#include "flow/base/CustomViewController.hpp"

#include <cxxabi.h>

#include <cstdlib>

namespace tessaline::detail {

std::string unqualifiedTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Arguments go first, since rfind would otherwise find a "::" inside them.
    if (auto angle = name.find('<'); angle != std::string::npos)
        name.erase(angle);
    if (auto colon = name.rfind("::"); colon != std::string::npos)
        name.erase(0, colon + 2);
    return name;
}

} // namespace tessaline::detail
