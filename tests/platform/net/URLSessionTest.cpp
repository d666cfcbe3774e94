/*
 * Exercises URLSession against HTTP servers on loopback: what is sent, what comes back, and how
 * failures, cancellation and teardown are reported. A typical test builds a request, passes it to
 * dataTask with a handler from Outcomes, resumes the task and blocks until the handler has
 * recorded a result on the session's queue. Many tests also inspect what the server recorded,
 * which tells a request refused locally from one that went out. Waits for completions are bounded
 * by kPatience, so a missing one fails the test instead of hanging it.
 */
#include <tessaline/platform/net/URLSession.hpp>
#include <tessaline/testing/FakePaymentServer.hpp>
#include <tessaline/testing/LoopbackServer.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace tessaline::platform::net;
using tessaline::platform::ErrorPtr;
using tessaline::testing::FakePaymentServer;
using Answer = FakePaymentServer::Answer;

constexpr double kPatience = 10; // real seconds to wait for an answer before failing

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// What one completion handler received, and on which thread.
struct Outcome {
    // Engaged but empty for a response without a body, and nullopt after a failure. body() returns
    // an empty string for both, so tests that care about the difference look here.
    std::optional<std::vector<std::uint8_t>> data;
    std::shared_ptr<URLResponse> response;
    ErrorPtr error;
    std::thread::id thread;

    std::string body() const { return data ? std::string(data->begin(), data->end()) : ""; }
    // Null when there is no response as well as when the response is of another type.
    const HTTPURLResponse* http() const {
        return dynamic_cast<const HTTPURLResponse*>(response.get());
    }
    // Yields nullopt without an error and also for an error of another type, so comparing with a
    // code checks the type too.
    std::optional<URLError::Code> code() const {
        const auto* urlError = dynamic_cast<const URLError*>(error.get());
        return urlError ? std::optional(urlError->code()) : std::nullopt;
    }
};

// Collects what completion handlers report from the session's thread.
class Outcomes {
public:
    // The handler captures this, so the Outcomes object must outlive the tasks that hold it. One
    // handler may be copied into several tasks; their results are collected in order of arrival.
    DataTaskCompletionHandler handler() {
        return [this](std::optional<std::vector<std::uint8_t>> data,
                      std::shared_ptr<URLResponse> response, ErrorPtr error) {
            std::lock_guard lock(mutex_);
            outcomes_.push_back({std::move(data), std::move(response), std::move(error),
                                 std::this_thread::get_id()});
            // Notified with the mutex still held: a waiter cannot see the new count, return and
            // destroy this object before notify_all has finished.
            changed_.notify_all();
        };
    }
    // The predicate is tested before sleeping and after each wake-up, so outcomes recorded earlier
    // count and spurious wake-ups do not. Returns false if fewer than count have arrived when
    // kPatience runs out.
    bool waitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(kPatience),
                                 [&] { return outcomes_.size() >= count; });
    }
    // Returns a copy made under the lock, so the caller can iterate while more completions arrive.
    std::vector<Outcome> all() {
        std::lock_guard lock(mutex_);
        return outcomes_;
    }
    // Falls back to a default Outcome when nothing was recorded, so it can be called even after a
    // failed wait.
    Outcome first() {
        std::lock_guard lock(mutex_);
        return outcomes_.empty() ? Outcome{} : outcomes_.front();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Outcome> outcomes_;
};

// Runs the work on the session's queue and waits for it.
void onSessionQueue(URLSession& session, const std::function<void()>& work) {
    // The closure refers to this local and to work, which stay valid because the function does not
    // return until the promise is set. This wait has no time limit.
    std::promise<void> done;
    session.perform([&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

// The session workers alive now, by thread id.
std::set<std::string> networkThreads() {
    std::set<std::string> found;
    // Linux lists each thread of the process here as a directory whose comm file holds the
    // thread's name. A thread that ends between the listing and the read makes getline fail and is
    // left out.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "platform.net")
            found.insert(task.path().filename());
    }
    return found;
}

// Reports workers present now but absent from the earlier snapshot, so threads of sessions already
// running are not counted. set_difference needs sorted input, which std::set provides.
std::set<std::string> startedSince(const std::set<std::string>& before) {
    std::set<std::string> started;
    std::ranges::set_difference(networkThreads(), before, std::inserter(started, started.begin()));
    return started;
}

std::thread::id queueThreadOf(URLSession& session) {
    std::thread::id id;
    onSessionQueue(session, [&] { id = std::this_thread::get_id(); });
    return id;
}

class URLSessionTest : public ::testing::Test {
protected:
    // Paths are written without a leading slash, because baseURL() already ends in one. The parse
    // result is dereferenced unchecked, so the path has to form a valid URL.
    URLRequest request(const std::string& path) const {
        return URLRequest(*tessaline::platform::URL::parse(server.baseURL() + path));
    }
    // Through the seam the kit uses.
    Outcome load(URLSessionProtocol& through, URLRequest request) {
        Outcomes outcomes;
        through.dataTask(std::move(request), outcomes.handler())->resume();
        // A timeout is recorded as a failure without ending the test; the caller then gets a
        // default Outcome, with neither response nor error.
        EXPECT_TRUE(outcomes.waitFor(1));
        return outcomes.first();
    }
    Outcome load(URLRequest request) { return load(*session, std::move(request)); }

    // Declared first so that it outlives the sessions.
    FakePaymentServer server;
    // Held by pointer so that a test can destroy the session midway and look at what happens to
    // its tasks.
    std::unique_ptr<URLSession> session = std::make_unique<URLSession>();
};

TEST_F(URLSessionTest, GetSendsQueryAndHeadersAndReturnsStatusHeadersAndBody) {
    server.on("GET", "/items",
              Answer{.status = 201, .body = R"({"ok":true})", .headers = {{"X-Reply", "yes"}}});
    auto get = request("items?kind=a%20b&page=2");
    get.setValue("abc", "Auth-Token");
    get.setValue("first", "X-Mixed");
    get.setValue("second", "x-mixed"); // the same field: replaces

    // load takes the request by value, so get keeps its URL for the comparison with the response's
    // URL below.
    const Outcome outcome = load(get);

    ASSERT_EQ(server.requests().size(), 1u);
    const auto received = server.requests().front();
    EXPECT_EQ(received.method, "GET");
    EXPECT_EQ(received.path, "/items");
    EXPECT_EQ(received.query, (std::map<std::string, std::string>{{"kind", "a b"}, {"page", "2"}}));
    EXPECT_EQ(received.headers.at("auth-token"), "abc");
    EXPECT_EQ(received.headers.at("X-Mixed"), "second");
    EXPECT_EQ(received.body, "");

    EXPECT_EQ(outcome.error, nullptr);
    ASSERT_NE(outcome.http(), nullptr);
    EXPECT_EQ(outcome.http()->statusCode(), 201);
    EXPECT_EQ(outcome.http()->valueForHTTPHeaderField("x-reply"), "yes");
    EXPECT_EQ(outcome.http()->valueForHTTPHeaderField("Content-Type"), "application/json");
    EXPECT_EQ(outcome.http()->url(), get.url);
    EXPECT_EQ(outcome.body(), R"({"ok":true})");
}

TEST_F(URLSessionTest, BodiesAndMethodsArriveAsSent) {
    // The length is explicit because of the NUL inside: 10 bytes before it, the NUL itself and 4
    // for "tail" make 15. Treated as a C string, the body would arrive as 10 bytes.
    const std::string binary("{\"a\":\"\xC3\xA9\"}\0tail", 15);
    const std::string large(2 << 20, 'x'); // big enough for curl to ask "Expect: 100-continue"
    struct Case {
        std::string method;
        std::optional<std::string> body;
        // Separate from body because a request without one is expected to be recorded with an
        // empty string.
        std::string received;
    };
    const Case cases[] = {
        {"POST", binary, binary},    {"POST", large, large},     {"PUT", "put-body", "put-body"},
        {"PATCH", "patch", "patch"}, {"DELETE", "gone", "gone"}, {"DELETE", std::nullopt, ""},
        {"POST", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + (c.body ? " with " + std::to_string(c.body->size()) + " bytes"
                                        : " without a body"));
        server.on(c.method, "/things", Answer{.status = 200, .body = "done"});
        auto send = request("things");
        send.httpMethod = c.method;
        send.setValue("application/json", "Content-Type");
        if (c.body)
            send.httpBody = bytes(*c.body);
        // The server keeps its records from one row to the next, so the check below is for one
        // more request than before.
        const auto before = server.requests().size();

        const Outcome outcome = load(send);

        EXPECT_EQ(outcome.error, nullptr);
        EXPECT_EQ(outcome.body(), "done");
        ASSERT_EQ(server.requests().size(), before + 1);
        const auto received = server.requests().back();
        EXPECT_EQ(received.method, c.method);
        // Compared inside EXPECT_TRUE so that a mismatch prints the size and not two bodies of 2
        // MiB.
        EXPECT_TRUE(received.body == c.received) << received.body.size() << " bytes";
        EXPECT_EQ(received.headers.at("Content-Type"), "application/json");
        // Holds for the 2 MiB body too: the upload must not ask for an interim 100 response first.
        EXPECT_FALSE(received.headers.contains("Expect"));
    }
}

TEST_F(URLSessionTest, AnyStatusWithAnEmptyBodyIsAResponseNotAnError) {
    // No route is registered for this path, so the server gives its default answer, 404 with an
    // empty body.
    const Outcome outcome = load(request("unscripted"));

    EXPECT_EQ(outcome.error, nullptr);
    ASSERT_NE(outcome.http(), nullptr);
    EXPECT_EQ(outcome.http()->statusCode(), 404);
    ASSERT_TRUE(outcome.data.has_value());
    EXPECT_TRUE(outcome.data->empty());
}

TEST_F(URLSessionTest, CompletionsRunOnTheSessionQueueNeverOnTheCaller) {
    server.on("GET", "/a", Answer{.body = "a"});
    Outcomes outcomes;
    constexpr std::size_t kTasks = 6;
    for (std::size_t i = 0; i < kTasks; ++i)
        session->dataTask(request("a"), outcomes.handler())->resume();

    ASSERT_TRUE(outcomes.waitFor(kTasks));
    // Runs a closure through perform to learn the queue's thread, which serves as the reference
    // for the completions recorded above.
    const auto queueThread = queueThreadOf(*session);
    EXPECT_NE(queueThread, std::this_thread::get_id());
    for (const auto& outcome : outcomes.all()) {
        EXPECT_EQ(outcome.thread, queueThread); // one serial queue: one at a time
        EXPECT_EQ(outcome.body(), "a");
    }
}

TEST_F(URLSessionTest, TransportFailuresMapToTheirCodes) {
    // The 5 seconds exceed both timeouts used below, 0.3 and 1, yet stay under kPatience. An
    // ignored timeout would therefore show up as a normal answer, not as a missing completion.
    server.on("GET", "/slow", Answer{.body = "late", .delaySeconds = 5});
    server.on("GET", "/drop", Answer{.body = R"({"partial":)", .dropConnection = true});
    server.on("GET", "/drop-early", Answer{.dropConnection = true});
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(tessaline::testing::closedLoopbackPort()) + "/x";
    // Written out as it stands, this value would end its header line and begin a second one. This
    // request and the next two must be rejected before anything is sent.
    auto injected = request("slow");
    injected.setValue("a\r\nX-Injected: 1", "X-Note");
    auto escape = request("slow");
    escape.setValue("a\x1b[2Jb", "X-Note");
    auto badMethod = request("slow");
    badMethod.httpMethod = "GET /other HTTP/1.1\r\n";

    auto idle = request("slow");
    // The idle limit belongs to the request, while the resource limit in the first row comes from
    // the session's configuration.
    idle.timeoutInterval = 1;

    struct Case {
        std::string name;
        URLRequest request;
        URLError::Code code;
        URLSessionConfiguration configuration = {};
    };
    const Case cases[] = {
        {"resource timeout",
         request("slow"),
         URLError::Code::timedOut,
         {.timeoutIntervalForResource = 0.3}},
        {"idle timeout", idle, URLError::Code::timedOut},
        {"connection dropped mid-body", request("drop"), URLError::Code::networkConnectionLost},
        {"connection dropped before the body", request("drop-early"),
         URLError::Code::networkConnectionLost},
        {"refused connection", URLRequest(*tessaline::platform::URL::parse(closed)),
         URLError::Code::cannotConnectToHost},
        {"not HTTP", URLRequest(*tessaline::platform::URL::parse("ftp://127.0.0.1/file")),
         URLError::Code::unsupportedURL},
        {"relative URL", URLRequest(*tessaline::platform::URL::parse("items/1")),
         URLError::Code::unsupportedURL},
        {"line break in a header value", injected, URLError::Code::unknown},
        {"control character in a header value", escape, URLError::Code::unknown},
        {"line break in the method", badMethod, URLError::Code::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = server.requests().size();
        // The configuration is given at construction, so each row gets a session of its own.
        URLSession configured(c.configuration);

        const Outcome outcome = load(configured, c.request);

        EXPECT_EQ(outcome.code(), c.code);
        // A failure delivers the error alone. For /drop, this means that the status and the
        // partial body already received are withheld.
        EXPECT_FALSE(outcome.data.has_value());
        EXPECT_EQ(outcome.response, nullptr);
        ASSERT_NE(outcome.error, nullptr);
        EXPECT_FALSE(outcome.error->description().empty());
        // These are the rows with an unusable header value or method, and an unchanged count shows
        // that they were stopped locally. Other rows, such as the timeouts, do reach the server.
        if (c.code == URLError::Code::unknown) {
            EXPECT_EQ(server.requests().size(), before) << "an invalid request went out";
        }
    }
}

// Answers GET /<n> with n bytes sent in chunks, so that the client learns the length only as the
// body arrives.
class ChunkedServer {
public:
    ChunkedServer() {
        server_.Get(R"(/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            const std::size_t size = std::stoul(request.matches[1]);
            // The provider is called repeatedly, and sent, kept in its closure, carries the
            // progress between calls; hence mutable. For 8 MiB + 1 byte it writes 128 chunks of 64
            // KiB and then a single byte.
            response.set_chunked_content_provider(
                "application/octet-stream",
                [size, sent = std::size_t{0}](size_t, httplib::DataSink& sink) mutable {
                    // sent grows by at most what is left, so the subtraction cannot wrap. With a
                    // size of 0 the chunk is empty, nothing is written and the body ends at once.
                    const std::string chunk(std::min<std::size_t>(64 * 1024, size - sent), 'c');
                    if (!chunk.empty() && !sink.write(chunk.data(), chunk.size()))
                        return false; // the client has given up
                    sent += chunk.size();
                    if (sent == size)
                        sink.done();
                    return true;
                });
        });
        // Binding comes before the listener thread starts, so the port is known and request() is
        // usable once the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        EXPECT_GT(port_, 0);
        listener_ = server_.serveInBackground();
    }
    ~ChunkedServer() {
        // Stopping comes first, because the listener thread runs until then and join would block.
        // The join itself is required: destroying a joinable std::thread terminates the program.
        server_.stop();
        listener_.join();
    }
    URLRequest request(std::size_t size) const {
        return URLRequest(*tessaline::platform::URL::parse(
            "http://127.0.0.1:" + std::to_string(port_) + "/" + std::to_string(size)));
    }

private:
    tessaline::testing::LoopbackServer server_;
    int port_ = -1;
    std::thread listener_;
};

TEST_F(URLSessionTest, AnAnswerBodyAboveTheMaximumFailsTheTask) {
    constexpr std::size_t kMaximum = URLSession::maximumResponseBodySize;
    // Fixes the limit at 8 MiB, so changing the constant has to be a deliberate step.
    ASSERT_EQ(kMaximum, 8u * 1024 * 1024);
    server.on("GET", "/exact", Answer{.body = std::string(kMaximum, 'x')});
    server.on("GET", "/over", Answer{.body = std::string(kMaximum + 1, 'x')});
    server.on("HEAD", "/over", Answer{.body = std::string(kMaximum + 1, 'x')});
    // Declares 64 bytes more than it sends, then closes: only the declared length can fail it
    // as too large.
    server.on("GET", "/declared-over",
              Answer{.body = std::string(kMaximum - 63, 'x'), .dropConnection = true});
    ChunkedServer chunked;
    auto head = request("over");
    // A reply to HEAD may declare the length of a body it leaves out. Here that length is over the
    // limit, but with no body to receive the task must succeed with 0 bytes.
    head.httpMethod = "HEAD";

    struct Case {
        std::string name;
        URLRequest request;
        std::optional<URLError::Code> code;
        std::size_t received = kMaximum;
    };
    // For /declared-over the server sends kMaximum - 63 bytes and declares 64 more, which is
    // kMaximum + 1. The chunked rows declare no length, so there the limit can only be enforced by
    // counting bytes as they arrive.
    const Case cases[] = {
        {"exactly the maximum, declared", request("exact"), std::nullopt},
        {"one byte over, declared", request("over"), URLError::Code::dataLengthExceedsMaximum},
        {"declared over, sent under", request("declared-over"),
         URLError::Code::dataLengthExceedsMaximum},
        {"exactly the maximum, in chunks", chunked.request(kMaximum), std::nullopt},
        {"one byte over, in chunks", chunked.request(kMaximum + 1),
         URLError::Code::dataLengthExceedsMaximum},
        {"HEAD of an answer over the maximum: no body comes", head, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = load(c.request);

        EXPECT_EQ(outcome.code(), c.code);
        if (c.code) {
            EXPECT_FALSE(outcome.data.has_value());
            EXPECT_EQ(outcome.response, nullptr);
        } else {
            ASSERT_TRUE(outcome.data.has_value());
            EXPECT_EQ(outcome.data->size(), c.received);
        }
    }
}

TEST_F(URLSessionTest, CancelCompletesOnceWithCancelled) {
    // Longer than kPatience, so the answer cannot arrive in time and a completion within the wait
    // has to come from the cancellation.
    server.on("GET", "/slow", Answer{.body = "late", .delaySeconds = 30});

    Outcomes running;
    auto task = session->dataTask(request("slow"), running.handler());
    task->resume();
    // Waits until the request has reached the server, so that cancel meets a running transfer and
    // not a task still waiting to start.
    ASSERT_TRUE(server.waitForRequests(1, kPatience));
    task->cancel();
    // Neither a second cancel nor a later resume may complete the task again or send another
    // request; the counts at the end verify both.
    task->cancel();
    task->resume();
    ASSERT_TRUE(running.waitFor(1));
    EXPECT_EQ(running.first().code(), URLError::Code::cancelled);

    Outcomes suspended;
    auto neverStarted = session->dataTask(request("slow"), suspended.handler());
    // Cancelling a task that was never resumed must still call its handler, and the resume that
    // follows must not start it.
    neverStarted->cancel();
    neverStarted->resume();
    ASSERT_TRUE(suspended.waitFor(1));
    EXPECT_EQ(suspended.first().code(), URLError::Code::cancelled);

    // Whatever was still due has been delivered by the time the queue runs this.
    onSessionQueue(*session, [] {});
    EXPECT_EQ(running.all().size(), 1u);
    EXPECT_EQ(suspended.all().size(), 1u);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(URLSessionTest, InvalidateAndCancelEndsRunningTasksAndRefusesNewOnes) {
    server.on("GET", "/slow", Answer{.body = "late", .delaySeconds = 30});
    Outcomes outcomes;
    session->dataTask(request("slow"), outcomes.handler())->resume();
    session->dataTask(request("slow"), outcomes.handler())->resume();
    // Left suspended for now, to cover a task that exists before the invalidation but is resumed
    // after it.
    auto createdBefore = session->dataTask(request("slow"), outcomes.handler());
    ASSERT_TRUE(server.waitForRequests(2, kPatience));

    session->invalidateAndCancel();
    createdBefore->resume();
    session->dataTask(request("slow"), outcomes.handler())->resume();

    // Two running tasks, one suspended and one created after the invalidation make four
    // completions, while just the first two sent a request.
    ASSERT_TRUE(outcomes.waitFor(4));
    for (const auto& outcome : outcomes.all())
        EXPECT_EQ(outcome.code(), URLError::Code::cancelled);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(URLSessionTest, ASessionStartsItsThreadWhenFirstAskedToLoad) {
    server.on("GET", "/a", Answer{.body = "a"});
    // Taken with the fixture's session already constructed, so that the comparisons cover just
    // what this test starts.
    const auto before = networkThreads();
    auto fresh = std::make_unique<URLSession>();
    { URLSession unused; } // never asked for anything: ends cleanly
    EXPECT_TRUE(startedSince(before).empty());

    EXPECT_EQ(load(*fresh, request("a")).body(), "a");
    // Counted while fresh is still alive, since its worker must exist to be listed.
    EXPECT_EQ(startedSince(before).size(), 1u);
}

TEST_F(URLSessionTest, ATaskOfASessionThatNeverLoadedStillCompletesWithCancelled) {
    // Each action ends a task in a session that has not loaded anything, so its completion cannot
    // rely on a worker that is already running.
    const std::vector<std::pair<const char*, std::function<void(URLSession&, URLSessionDataTask&)>>>
        cases = {
            {"cancelled while suspended",
             [](URLSession&, URLSessionDataTask& task) { task.cancel(); }},
            {"resumed after invalidateAndCancel",
             [](URLSession& session, URLSessionDataTask& task) {
                 session.invalidateAndCancel();
                 task.resume();
             }},
        };
    for (const auto& [name, act] : cases) {
        URLSession fresh;
        Outcomes outcomes;
        auto task = fresh.dataTask(request("a"), outcomes.handler());
        act(fresh, *task);
        ASSERT_TRUE(outcomes.waitFor(1)) << name;
        EXPECT_EQ(outcomes.first().code(), URLError::Code::cancelled) << name;
    }
    // Both tasks have to finish without sending anything, although each was given a valid request.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(URLSessionTest, RequestsOfOneSessionShareAConnection) {
    server.on("GET", "/a", Answer{.body = "a"});
    // Each load waits for its completion, so the connection is idle when the second request
    // starts. Run in parallel, the two could need separate connections.
    load(request("a"));
    load(request("a"));
    URLSession other;
    load(other, request("a"));

    const auto received = server.requests();
    ASSERT_EQ(received.size(), 3u);
    // remotePort is the client's end of the connection, so equal ports show that the second
    // request reused the first one's.
    EXPECT_EQ(received[0].remotePort, received[1].remotePort);
    EXPECT_NE(received[0].remotePort, received[2].remotePort); // another session, another one
}

TEST_F(URLSessionTest, DestroyingTheSessionCancelsWhatIsInFlight) {
    server.on("GET", "/slow", Answer{.body = "late", .delaySeconds = 30});
    Outcomes outcomes;
    auto task = session->dataTask(request("slow"), outcomes.handler());
    task->resume();
    ASSERT_TRUE(server.waitForRequests(1, kPatience));

    // The transfer is known to be running at this point. Ending the session must not drop the
    // handler: it still has to be called, once, with cancelled.
    session.reset();
    task->cancel(); // the task outlives its session harmlessly

    ASSERT_TRUE(outcomes.waitFor(1));
    EXPECT_EQ(outcomes.first().code(), URLError::Code::cancelled);
    EXPECT_EQ(outcomes.all().size(), 1u);
}

TEST_F(URLSessionTest, TheLastReferenceMayBeDroppedInsideACompletion) {
    server.on("GET", "/a", Answer{.body = "a"});
    auto shared = std::make_shared<URLSession>();
    // Observes the session without keeping it alive, so the test can tell whether it was
    // destroyed.
    std::weak_ptr<URLSession> watch = shared;
    Outcomes outcomes;
    auto record = outcomes.handler();
    shared
        ->dataTask(request("a"),
                   [owner = shared, record](auto data, auto response, auto error) mutable {
                       // Timing decides whether this reset or the one in the test body drops the
                       // last reference. When it is this one, the session is destroyed on its own
                       // worker thread, which cannot join itself.
                       owner.reset(); // the session ends here, on its own queue
                       record(std::move(data), std::move(response), std::move(error));
                   })
        ->resume();
    shared.reset();

    ASSERT_TRUE(outcomes.waitFor(1));
    EXPECT_EQ(outcomes.first().body(), "a");
    // The handler gives up its reference before recording, so once the wait has succeeded both
    // owners are gone.
    EXPECT_TRUE(watch.expired());
}

TEST_F(URLSessionTest, UsableFromAnyThreadIncludingItsOwnQueue) {
    server.on("GET", "/first", Answer{.body = "1"});
    server.on("GET", "/second", Answer{.body = "2"});
    Outcomes outcomes;
    auto record = outcomes.handler();
    std::thread caller([&] {
        session
            ->dataTask(request("first"),
                       [&, record](auto data, auto response, auto error) {
                           // Recorded before the retry is created, which fixes the order of the
                           // results: the first answer is at index 0 and the second at index 1.
                           record(data, response, error);
                           // A retry starts from the session's queue.
                           session->dataTask(request("second"), record)->resume();
                       })
            ->resume();
    });
    // The calling thread may be gone before the answer arrives; the task belongs to the session,
    // not to the thread that resumed it.
    caller.join();

    ASSERT_TRUE(outcomes.waitFor(2));
    const auto all = outcomes.all();
    EXPECT_EQ(all[0].body(), "1");
    EXPECT_EQ(all[1].body(), "2");
}

} // namespace
