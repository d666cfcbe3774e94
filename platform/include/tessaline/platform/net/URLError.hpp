#pragma once

#include <tessaline/platform/Export.hpp>

#include <tessaline/platform/Error.hpp>

#include <optional>
#include <string>

namespace tessaline::platform::net {

/// Why a data task failed. The codes are the platform's own numbers.
class TESSALINE_PLATFORM_EXPORT URLError : public Error {
public:
    enum class Code : int {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        httpTooManyRedirects = -1007,
        notConnectedToInternet = -1009,
        dataLengthExceedsMaximum = -1103,
        secureConnectionFailed = -1200,
    };

    /// An error with the code's standard description, or the given one.
    explicit URLError(Code code, std::optional<std::string> description = std::nullopt);

    Code code() const { return code_; }
    int errorCode() const { return static_cast<int>(code_); }
    std::string description() const override { return description_; }

    /// The standard description of a code.
    static std::string standardDescription(Code code);

private:
    Code code_;
    std::string description_;
};

} // namespace tessaline::platform::net
