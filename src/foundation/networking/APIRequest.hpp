#pragma once

#include "foundation/networking/APIResponse.hpp"
#include "foundation/networking/HTTPRequest.hpp"

#include <memory>
#include <string>

namespace tessaline {

/// A payment-server request as the API client sends it: the wrapped request's wire form, with
/// its answer read as the envelope around the wrapped request's own answer type.
template <HTTPRequestType T> class APIRequest final : public HTTPRequest {
public:
    using Response = APIResponse<typename T::Response>;

    /// Reads the wrapped request's parameters twice: once here and once inside its encoder.
    explicit APIRequest(const T& request)
        : method_(request.method()), path_(request.path()), parameters_(request.parameters()),
          parameterEncoder_(request.parameterEncoder()) {}

    HTTPMethod method() const override { return method_; }
    std::string path() const override { return path_; }
    Parameters parameters() const override { return parameters_; }
    /// Always empty: no wrapped request has headers of its own.
    std::map<std::string, std::string> headers() const override { return {}; }
    std::shared_ptr<const ParameterEnconder> parameterEncoder() const override {
        return parameterEncoder_;
    }
    int retryCount() const override { return 0; }

private:
    HTTPMethod method_;
    std::string path_;
    Parameters parameters_;
    std::shared_ptr<const ParameterEnconder> parameterEncoder_;
};

} // namespace tessaline
