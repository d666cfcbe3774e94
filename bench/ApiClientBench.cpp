// The API client's round trip (request built, sent, envelope decoded, outcome on the main queue)
// against bare libcurl sending the same request to the same loopback server over a warm
// connection: once from a worker thread that hands its result back to the main loop (the
// like-for-like baseline), once as a plain synchronous call. Two more break the kit's time down:
// the platform session alone, and the kit's own work over a session that answers at once.
// Prints the ratios at the end, and the kit's own work per request with its heap allocations.

#include "foundation/networking/APIClient.hpp"
#include "foundation/settings/Version.hpp"
#include "screens/phone_and_code/SendCodeRequest.hpp"

#include <tessaline/testing/FakePaymentServer.hpp>

#include <tessaline/platform/dispatch/DispatchQueue.hpp>
#include <tessaline/platform/dispatch/MainLoop.hpp>
#include <tessaline/platform/net/URLSession.hpp>

#define BENCH_COUNT_ALLOCATIONS
#include "support/AllocationCounter.hpp"
#include "support/InstantSession.hpp"
#include "support/Ratios.hpp"
#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tessaline;
using TextMap = std::map<std::string, std::string>;

constexpr double kPatience = 10; // real seconds
const std::string kPhone = "11999990000";
const std::string kBody = R"({"phone":"11999990000"})";
const std::string kAnswer =
    R"({"next":"zembriopague://validation/code?mode=signIn","payload":{"status":"sent"}})";

// Made in main(), before any benchmark runs.
testing::FakePaymentServer* theServer = nullptr;

testing::FakePaymentServer& server() {
    return *theServer;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "ApiClientBench: %s\n", what);
    std::exit(1);
}

// Heap allocations per call of `work`, as the counter "allocs_per_request": counted over calls of
// their own after the timed loop, so that the timing pays nothing for the count.
template <class Work> void countAllocationsPerCall(benchmark::State& state, const Work& work) {
    constexpr int kCalls = 100;
    const auto allocations = bench::allocationsDuring([&] {
        for (int call = 0; call < kCalls; ++call)
            work();
    });
    state.counters["allocs_per_request"] =
        benchmark::Counter(static_cast<double>(allocations) / kCalls);
}

void ApiClient_RoundTrip(benchmark::State& state) {
    auto& loop = platform::MainLoop::main();
    APIClient client(*platform::URL::parse(server().baseURL()));
    const auto roundTrip = [&] {
        bool done = false;
        client.sendEnveloped(
            SendCodeRequest(kPhone),
            [&](APIResponse<TextMap> response) {
                if (!response.next || !response.payload)
                    fail("the envelope did not decode");
                done = true;
            },
            [](ErrorPtr) { fail("the request failed"); });
        if (!loop.runUntil([&] { return done; }, kPatience))
            fail("no answer in time");
    };
    roundTrip(); // warm: the connection is open before timing starts
    for (auto _ : state)
        roundTrip();
    // Every thread's allocations count here: the session's worker and the fake server's too.
    countAllocationsPerCall(state, roundTrip);
}

void ApiClient_KitWorkOnly(benchmark::State& state) {
    auto& loop = platform::MainLoop::main();
    APIClient client(*platform::URL::parse(server().baseURL()),
                     std::make_shared<bench::InstantSession>(kAnswer));
    const auto request = [&] {
        bool done = false;
        client.sendEnveloped(
            SendCodeRequest(kPhone),
            [&](APIResponse<TextMap> response) { done = response.next && response.payload; },
            [](ErrorPtr) { fail("the request failed"); });
        loop.runUntilIdle();
        if (!done)
            fail("no envelope");
    };
    request(); // warm: one-time set-up stays out of the count
    bench::traceAllocations(true);
    request();
    bench::traceAllocations(false);
    for (auto _ : state)
        request();
    countAllocationsPerCall(state, request);
}

// One reused easy handle: a warm connection, as a session keeps it.
class BareCurl {
public:
    BareCurl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        easy_ = curl_easy_init();
        url_ = server().baseURL() + "signup/pin";
        for (const std::string& line :
             {std::string("Platform: iOS"), std::string("SDK-Version: ") + detail::sdkVersion,
              std::string("Content-Type: application/json"), std::string("Expect:")})
            headers_ = curl_slist_append(headers_, line.c_str());
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, kBody.c_str());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, static_cast<long>(kBody.size()));
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &BareCurl::receive);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
    }
    ~BareCurl() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(easy_);
    }

    /// The answer's body; fails the run when the request does.
    const std::string& perform() {
        body_.clear();
        if (curl_easy_perform(easy_) != CURLE_OK)
            fail("bare libcurl request failed");
        return body_;
    }

private:
    static size_t receive(char* data, size_t size, size_t count, void* user) {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    }

    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::string url_;
    std::string body_;
};

void BareCurl_WorkerToMainLoop(benchmark::State& state) {
    auto& loop = platform::MainLoop::main();
    BareCurl curl;
    platform::DispatchQueue worker("bench.curl");
    const auto roundTrip = [&] {
        bool done = false;
        worker.async([&] {
            std::string body = curl.perform();
            loop.async([&done, body = std::move(body)] {
                if (body.empty())
                    fail("empty answer");
                done = true;
            });
        });
        if (!loop.runUntil([&] { return done; }, kPatience))
            fail("no answer in time");
    };
    roundTrip();
    for (auto _ : state)
        roundTrip();
}

// The platform session alone, its completion handed to the main loop: where the kit's time goes.
void PlatformSession_ToMainLoop(benchmark::State& state) {
    auto& loop = platform::MainLoop::main();
    platform::net::URLSession session;
    platform::net::URLRequest request(*platform::URL::parse(server().baseURL() + "signup/pin"));
    request.httpMethod = "POST";
    request.setValue("iOS", "Platform");
    request.setValue(detail::sdkVersion, "SDK-Version");
    request.setValue("application/json", "Content-Type");
    request.httpBody = std::vector<std::uint8_t>(kBody.begin(), kBody.end());
    const auto roundTrip = [&] {
        bool done = false;
        session
            .dataTask(request,
                      [&](std::optional<std::vector<std::uint8_t>> data,
                          std::shared_ptr<platform::net::URLResponse>, platform::ErrorPtr error) {
                          if (error || !data || data->empty())
                              fail("the platform session's request failed");
                          loop.async([&done] { done = true; });
                      })
            ->resume();
        if (!loop.runUntil([&] { return done; }, kPatience))
            fail("no answer in time");
    };
    roundTrip();
    for (auto _ : state)
        roundTrip();
}

void BareCurl_Synchronous(benchmark::State& state) {
    BareCurl curl;
    curl.perform();
    for (auto _ : state)
        benchmark::DoNotOptimize(curl.perform().size());
}

BENCHMARK(ApiClient_RoundTrip)->UseRealTime()->Repetitions(25);
BENCHMARK(BareCurl_WorkerToMainLoop)->UseRealTime()->Repetitions(25);
BENCHMARK(BareCurl_Synchronous)->UseRealTime()->Repetitions(25);
BENCHMARK(PlatformSession_ToMainLoop)->UseRealTime()->Repetitions(25);
BENCHMARK(ApiClient_KitWorkOnly)->UseRealTime()->Repetitions(25);

} // namespace

int main(int argc, char** argv) {
    platform::MainLoop::main(); // this thread is the main thread
    testing::FakePaymentServer fakeServer;
    fakeServer.on("POST", "signup/pin", testing::FakePaymentServer::Answer{.body = kAnswer});
    theServer = &fakeServer;
    return bench::runWithRatios(
        argc, argv,
        {{"kit / bare libcurl on a worker, handed to the main loop (like for like)",
          "ApiClient_RoundTrip", "BareCurl_WorkerToMainLoop"},
         {"kit / bare synchronous libcurl", "ApiClient_RoundTrip", "BareCurl_Synchronous"},
         {"kit / the platform session alone, handed to the main loop", "ApiClient_RoundTrip",
          "PlatformSession_ToMainLoop"}},
        // Thread wake-ups dominate every variant and drift over a run: interleave the
        // repetitions so that all are measured under the same conditions.
        {"--benchmark_enable_random_interleaving=true"},
        {{"KitWorkOnly time per request", "ApiClient_KitWorkOnly", "time", ""},
         {"KitWorkOnly allocations per request", "ApiClient_KitWorkOnly", "allocs_per_request", ""},
         {"round trip allocations per request (all threads)", "ApiClient_RoundTrip",
          "allocs_per_request", ""}});
}
