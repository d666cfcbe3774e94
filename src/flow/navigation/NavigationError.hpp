#pragma once

#include <tessaline/Error.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tessaline {

/// The step engine's failures; the case order is the error code.
class NavigationError final : public Error {
public:
    enum class Kind {
        /// The module is known but the endpoint names no screen of it.
        stepNotFoundInModule,
        /// The module has no screen (main, finish, abort, logout, unknown).
        unknownModule,
        /// The server ended the flow.
        abort,
        missingFinalizeParameter,
    };

    explicit NavigationError(Kind kind) : kind_(kind) {}

    static ErrorPtr make(Kind kind);
    static ErrorPtr stepNotFoundInModule() { return make(Kind::stepNotFoundInModule); }
    static ErrorPtr unknownModule() { return make(Kind::unknownModule); }
    static ErrorPtr abort() { return make(Kind::abort); }
    static ErrorPtr missingFinalizeParameter() { return make(Kind::missingFinalizeParameter); }

    Kind kind() const { return kind_; }
    /// 0 to 3, in case order.
    int code() const { return static_cast<int>(kind_); }
    /// The case name, e.g. "stepNotFoundInModule".
    std::string description() const override;

    friend bool operator==(const NavigationError& a, const NavigationError& b) {
        return a.kind_ == b.kind_;
    }

private:
    Kind kind_;
};

std::string_view toString(NavigationError::Kind kind);

} // namespace tessaline

template <> struct std::hash<tessaline::NavigationError> {
    std::size_t operator()(const tessaline::NavigationError& error) const noexcept {
        return static_cast<std::size_t>(error.kind());
    }
};
