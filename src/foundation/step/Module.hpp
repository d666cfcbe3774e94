#pragma once

#include <optional>
#include <string_view>

namespace tessaline {

/// The part of a payment flow a step belongs to; its raw text is the case name.
enum class Module {
    main,
    welcome,
    login,
    validation,
    profile,
    pin,
    card,
    device,
    finalize,
    installments,
    reset,
    terms,
    privacy,
    help,
    finish,
    abort,
    logout,
    webview,
    unknown,
};

std::string_view toString(Module module);
/// Exact, case-sensitive match of a raw text; none for any other text.
std::optional<Module> moduleFromString(std::string_view text);
/// The text a step's address carries as its host: the raw text again.
inline std::string_view endpoint(Module module) {
    return toString(module);
}

} // namespace tessaline
