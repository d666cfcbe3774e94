#pragma once

#include <tessaline/Error.hpp>

#include <utility>
#include <variant>

namespace tessaline {

/// The outcome of a send: the answer, or a failure whose error may be absent.
template <class T> class HTTPResult {
public:
    enum class Kind { sucess, failure };

    static HTTPResult sucess(T response) { return HTTPResult(Success{std::move(response)}); }
    static HTTPResult failure(ErrorPtr error) { return HTTPResult(Failure{std::move(error)}); }

    Kind kind() const { return value_.index() == 0 ? Kind::sucess : Kind::failure; }
    /// The answer; null for a failure.
    const T* response() const {
        const auto* success = std::get_if<Success>(&value_);
        return success ? &success->response : nullptr;
    }
    T* response() {
        auto* success = std::get_if<Success>(&value_);
        return success ? &success->response : nullptr;
    }
    /// The failure's error; null for a success or a failure without one.
    ErrorPtr error() const {
        const auto* failure = std::get_if<Failure>(&value_);
        return failure ? failure->error : nullptr;
    }

private:
    struct Success {
        T response;
    };
    struct Failure {
        ErrorPtr error;
    };

    explicit HTTPResult(Success success) : value_(std::move(success)) {}
    explicit HTTPResult(Failure failure) : value_(std::move(failure)) {}

    std::variant<Success, Failure> value_;
};

} // namespace tessaline
