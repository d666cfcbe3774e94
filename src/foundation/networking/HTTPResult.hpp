#pragma once

#include <tessaline/Error.hpp>

#include <cstddef>
#include <optional>
#include <utility>
#include <variant>

namespace tessaline {

/// The outcome of a send: the answer, or a failure whose error may be absent. A failure that came
/// with an HTTP answer (the server's error envelope) keeps the answer's status.
template <class T> class HTTPResult {
public:
    enum class Kind { sucess, failure };

    // An answer can be big: it is moved or copied once, straight into place.
    static HTTPResult sucess(T&& response) {
        return HTTPResult(std::in_place_index<0>, std::move(response));
    }
    static HTTPResult sucess(const T& response) {
        return HTTPResult(std::in_place_index<0>, response);
    }
    static HTTPResult failure(ErrorPtr error, std::optional<int> statusCode = std::nullopt) {
        return HTTPResult(Failure{std::move(error), statusCode});
    }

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
    /// The status of the HTTP answer a failure came with; none for a success, and for a failure
    /// without an answer (a transport error).
    std::optional<int> failureStatusCode() const {
        const auto* failure = std::get_if<Failure>(&value_);
        return failure ? failure->statusCode : std::nullopt;
    }

private:
    struct Success {
        T response;
    };
    struct Failure {
        ErrorPtr error;
        std::optional<int> statusCode;
    };

    template <std::size_t I, class... Args>
    explicit HTTPResult(std::in_place_index_t<I> index, Args&&... args)
        : value_(index, std::forward<Args>(args)...) {}
    explicit HTTPResult(Failure failure) : value_(std::move(failure)) {}

    std::variant<Success, Failure> value_;
};

} // namespace tessaline
