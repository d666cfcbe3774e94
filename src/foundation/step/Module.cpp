/*
 * Keeps the module names in one table that serves both directions: toString indexes it by enum
 * value, and moduleFromString searches it by text.
 */
#include "foundation/step/Module.hpp"

#include <array>
#include <utility>

namespace tessaline {

namespace {
// Rows must stand in enum order, since the position is the index: card has value 6 and is row 6. A
// new case needs a row here and a larger size.
constexpr std::array<std::pair<Module, std::string_view>, 19> kModules{{
    {Module::main, "main"},         {Module::welcome, "welcome"},
    {Module::login, "login"},       {Module::validation, "validation"},
    {Module::profile, "profile"},   {Module::pin, "pin"},
    {Module::card, "card"},         {Module::device, "device"},
    {Module::finalize, "finalize"}, {Module::installments, "installments"},
    {Module::reset, "reset"},       {Module::terms, "terms"},
    {Module::privacy, "privacy"},   {Module::help, "help"},
    {Module::finish, "finish"},     {Module::abort, "abort"},
    {Module::logout, "logout"},     {Module::webview, "webview"},
    {Module::unknown, "unknown"},
}};
} // namespace

std::string_view toString(Module module) {
    return kModules[static_cast<std::size_t>(module)].second;
}

std::optional<Module> moduleFromString(std::string_view text) {
    for (const auto& [module, raw] : kModules)
        if (raw == text)
            return module;
    // "unknown" is itself a row and yields Module::unknown, while "Card" ends up here.
    return std::nullopt;
}

} // namespace tessaline
