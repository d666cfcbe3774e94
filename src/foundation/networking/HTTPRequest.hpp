#pragma once

#include "foundation/networking/HTTPMethod.hpp"
#include "foundation/networking/Parameters.hpp"

#include <tessaline/Error.hpp>

#include <tessaline/platform/Json.hpp>

#include <concepts>
#include <expected>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace tessaline {

class ParameterEnconder;

/// One request of the kit: a plain record whose stored fields are the values it sends. A
/// concrete request also names the type its answer body decodes to as `Response`.
class HTTPRequest {
public:
    virtual ~HTTPRequest() = default;

    virtual HTTPMethod method() const = 0;
    /// Below the client's base address, without a leading "/"; may hold several segments.
    virtual std::string path() const = 0;
    /// The values the request carries, by wire name; built anew at every read from the record's
    /// fields. The transport never reads it: the wire form comes from the encoder alone.
    virtual Parameters parameters() const { return {}; }
    /// Merged over the client's own headers, this request's value winning.
    virtual std::map<std::string, std::string> headers() const { return {}; }
    /// The client's own headers this request goes without; its headers() still go.
    virtual std::set<std::string> omittedHeaders() const { return {}; }
    /// Built anew at every read over the current parameters: query items for GET, one JSON
    /// object body for every other method. None sends no parameters.
    virtual std::shared_ptr<const ParameterEnconder> parameterEncoder() const;
    /// Further attempts after a failed one.
    virtual int retryCount() const { return 0; }

protected:
    HTTPRequest() = default;
    HTTPRequest(const HTTPRequest&) = default;
    HTTPRequest& operator=(const HTTPRequest&) = default;
};

/// A request record whose answer decodes to `T::Response`.
template <class T>
concept HTTPRequestType = std::derived_from<T, HTTPRequest> && std::copy_constructible<T> &&
    requires(const platform::Json& json) {
    typename T::Response;
    {
        platform::json::decode<typename T::Response>(json)
        } -> std::same_as<std::expected<typename T::Response, ErrorPtr>>;
};

} // namespace tessaline
