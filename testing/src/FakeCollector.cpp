/*
 * Serves prepared answers to event uploads and reads back what was uploaded, on top of the
 * recording FakeServer. The answer() overloads all replace the one route for POST on trackPath, so
 * the last call wins; the constructor installs a 200 with an empty JSON object. uploads() filters
 * and parses the recorded requests anew on each call, and waitForUploads() builds on it.
 */
#include "tessaline/testing/FakeCollector.hpp"

#include <algorithm>
#include <chrono>

namespace tessaline::testing {

FakeCollector::FakeCollector() {
    answer(Answer{.status = 200, .body = "{}"});
}

std::string FakeCollector::collectorURL() const {
    return baseURL() + "v1/";
}

void FakeCollector::answer(Answer answer) {
    on("POST", trackPath, std::move(answer));
}

void FakeCollector::answer(std::vector<Answer> answers) {
    on("POST", trackPath, std::move(answers));
}

void FakeCollector::answer(Responder responder) {
    on("POST", trackPath, std::move(responder));
}

std::vector<FakeCollector::Upload> FakeCollector::uploads() const {
    std::vector<Upload> result;
    for (auto& request : requests()) {
        if (request.method != "POST" || request.path != trackPath)
            continue;
        // A body that does not parse still counts as an upload, with a default Json.
        auto json = platform::json::parse(request.body);
        result.push_back(Upload{.headers = std::move(request.headers),
                                .body = request.body,
                                .json = json ? std::move(*json) : platform::Json()});
    }
    return result;
}

bool FakeCollector::waitForUploads(std::size_t count, double realTimeoutSeconds) const {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(std::max(0.0, realTimeoutSeconds));
    // Every request counts towards waitForRequests; only uploads count here.
    for (std::size_t seen = count;; ++seen) {
        double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        // With count 2 and one unrelated request first, waiting for 2 requests finds one upload,
        // so the next round waits for 3.
        if (!waitForRequests(seen, left))
            return uploads().size() >= count;
        if (uploads().size() >= count)
            return true;
    }
}

FakeServer::Answer FakeCollector::errorEnvelope(int status) {
    return Answer{.status = status, .body = R"({"message":{"description":"Invalid event batch"}})"};
}

} // namespace tessaline::testing
