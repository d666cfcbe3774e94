/*
 * Defines an error that carries nothing but its kind. The named factories all go through make(),
 * and equality and the hash both read the kind alone, so two errors of one kind count as the same
 * key in a hashed container.
 */
#pragma once

#include <tessaline/Error.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tessaline {

/// The kit's own failures: raised by the step engine, the flows and the token handling.
class InternalError final : public Error {
public:
    // A new kind needs its case in toString() as well, or its description reads "unknown".
    enum class Kind {
        missingPayload,
        missingParameter,
        passwordsDontMatch,
        noStep,
        missingPresentationContext,
    };

    explicit InternalError(Kind kind) : kind_(kind) {}

    // Returns the base pointer type, so a receiver has to get back to InternalError before it can
    // read kind().
    static ErrorPtr make(Kind kind);
    static ErrorPtr missingPayload() { return make(Kind::missingPayload); }
    static ErrorPtr missingParameter() { return make(Kind::missingParameter); }
    static ErrorPtr passwordsDontMatch() { return make(Kind::passwordsDontMatch); }
    static ErrorPtr noStep() { return make(Kind::noStep); }
    static ErrorPtr missingPresentationContext() { return make(Kind::missingPresentationContext); }

    Kind kind() const { return kind_; }
    /// The case name, e.g. "noStep".
    std::string description() const override;

    friend bool operator==(const InternalError& a, const InternalError& b) {
        return a.kind_ == b.kind_;
    }

private:
    Kind kind_;
};

std::string_view toString(InternalError::Kind kind);

} // namespace tessaline

// Lets the error be a key in unordered containers. It agrees with `==`, as equal kinds give equal
// hashes: noStep, the fourth enumerator, hashes to 3.
template <> struct std::hash<tessaline::InternalError> {
    std::size_t operator()(const tessaline::InternalError& error) const noexcept {
        return static_cast<std::size_t>(error.kind());
    }
};
