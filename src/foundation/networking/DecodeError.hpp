#pragma once

#include <tessaline/Error.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace tessaline {

/// Raised while an error envelope whose description is empty is read. The transport drops it, so
/// such a body counts as an ordinary answer.
class DecodeError final : public Error {
public:
    enum class Kind { couldntDecode };

    explicit DecodeError(Kind kind = Kind::couldntDecode) : kind_(kind) {}

    static ErrorPtr couldntDecode();

    Kind kind() const { return kind_; }
    /// "couldntDecode".
    std::string description() const override;

    friend bool operator==(const DecodeError& a, const DecodeError& b) {
        return a.kind_ == b.kind_;
    }

private:
    Kind kind_;
};

} // namespace tessaline

template <> struct std::hash<tessaline::DecodeError> {
    std::size_t operator()(const tessaline::DecodeError& error) const noexcept {
        return static_cast<std::size_t>(error.kind());
    }
};
