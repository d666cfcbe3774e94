#pragma once

#include <tessaline/testing/FakeServer.hpp>

#include <tessaline/platform/Json.hpp>
#include <tessaline/platform/net/HTTPHeaderFields.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace tessaline::testing {

/// The analytics collector as tests script it: takes uploads on POST /v1/track, records each
/// one and answers 200 "{}" unless scripted otherwise.
class FakeCollector : public FakeServer {
public:
    static constexpr const char* trackPath = "/v1/track";

    /// One upload as the collector received it.
    struct Upload {
        platform::net::HTTPHeaderFields headers;
        std::string body;
        /// The body parsed; null when it is no JSON.
        platform::Json json;
    };

    FakeCollector();

    /// The collector's base address for the kit: "http://127.0.0.1:<port>/v1/".
    std::string collectorURL() const;

    /// Every upload answers so from now on.
    void answer(Answer answer);
    /// Uploads answer in turn, one each; the last repeats.
    void answer(std::vector<Answer> answers);
    /// Each upload answers what the responder computes (it may block to hold an answer back).
    void answer(Responder responder);

    /// Every upload received so far, in order of arrival.
    std::vector<Upload> uploads() const;
    /// Waits until `count` uploads have arrived or `realTimeoutSeconds` have passed.
    bool waitForUploads(std::size_t count, double realTimeoutSeconds) const;

    /// The payment server's error envelope, which the transport counts as a failure.
    static Answer errorEnvelope(int status = 200);
};

} // namespace tessaline::testing
