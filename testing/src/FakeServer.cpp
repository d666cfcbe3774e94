#include "tessaline/testing/FakeServer.hpp"

#include <tessaline/platform/Process.hpp>

#include <tessaline/testing/LoopbackServer.hpp>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <variant>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaline::testing {

namespace {

// Request paths start with a slash, so "v1/x" and "/v1/x" name the same route.
std::string routePath(const std::string& path) {
    return path.starts_with('/') ? path : "/" + path;
}

// Set by the server itself, not by the client.
bool isServerHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

} // namespace

int closedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        platform::fatal("closedLoopbackPort: no socket");
    // Zeroed, so the port is 0 and bind() picks a free one, which getsockname() reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Bound but never listening: the port the system picked refuses connections until reused.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!bound)
        platform::fatal("closedLoopbackPort: cannot bind to 127.0.0.1");
    return ntohs(address.sin_port);
}

struct FakeServer::Impl {
    struct Sequence {
        std::vector<Answer> answers;
        std::size_t next = 0;
    };
    using Route = std::variant<Sequence, Responder>;

    LoopbackServer server;
    std::thread listener;
    int port = -1;

    mutable std::mutex mutex;
    mutable std::condition_variable changed; // a request arrived, or the server is stopping
    std::map<std::pair<std::string, std::string>, Route> routes;
    Answer defaultAnswer{.status = 404};
    std::vector<RecordedRequest> records;
    bool stopping = false;

    static RecordedRequest record(const httplib::Request& request) {
        RecordedRequest recorded{.method = request.method,
                                 .path = request.path,
                                 .body = request.body,
                                 .remotePort = request.remote_port};
        for (const auto& [name, value] : request.params)
            recorded.query.emplace(name, value);
        for (const auto& [name, value] : request.headers) {
            if (isServerHeader(name))
                continue;
            // A header sent twice, say with a and b, is kept as one value, "a, b".
            if (auto found = recorded.headers.find(name); found != recorded.headers.end())
                found->second += ", " + value;
            else
                recorded.headers.emplace(name, value);
        }
        return recorded;
    }

    void handle(const httplib::Request& request, httplib::Response& response) {
        RecordedRequest recorded = record(request);
        Answer answer;
        Responder responder;
        {
            std::lock_guard lock(mutex);
            // Recorded before answering, so a waiting test may see a request whose answer is still
            // to come.
            records.push_back(recorded);
            answer = defaultAnswer;
            if (auto found = routes.find({recorded.method, recorded.path}); found != routes.end()) {
                if (auto* sequence = std::get_if<Sequence>(&found->second)) {
                    // An empty sequence leaves the default answer in place; size() - 1 below would
                    // wrap round.
                    if (!sequence->answers.empty()) {
                        answer = sequence->answers[sequence->next];
                        // The last answer repeats: with two answers, next goes 0, 1, 1.
                        sequence->next = std::min(sequence->next + 1, sequence->answers.size() - 1);
                    }
                } else {
                    responder = std::get<Responder>(found->second);
                }
            }
        }
        changed.notify_all();
        // Called without the mutex, so a responder may itself call on() or requests(); copies of
        // it may run on several handler threads at once.
        if (responder)
            answer = responder(recorded);

        if (answer.delaySeconds > 0) {
            std::unique_lock lock(mutex);
            // New requests notify this too, but the predicate keeps the delay going until its time
            // is up or the server stops.
            changed.wait_for(lock, std::chrono::duration<double>(answer.delaySeconds),
                             [&] { return stopping; });
        }

        response.status = answer.status;
        std::string contentType = "application/json";
        const platform::net::CaseInsensitiveLess less;
        for (const auto& [name, value] : answer.headers) {
            // Neither name orders before the other, so they are equal but for case.
            if (!less(name, "Content-Type") && !less("Content-Type", name))
                contentType = value;
            else
                response.set_header(name, value);
        }
        if (!answer.dropConnection) {
            response.set_content(answer.body, contentType);
            return;
        }
        // Promise more than the body, send the body, then give up: the connection closes with
        // the answer unfinished.
        auto body = std::make_shared<std::string>(std::move(answer.body));
        // A 10-byte body announces 74 bytes: the first call writes 10 and returns true, the next
        // comes with offset 10 and returns false, which makes httplib give up. The provider runs
        // after handle() has returned, so it shares ownership of the body.
        response.set_content_provider(
            body->size() + 64, contentType, [body](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset < body->size())
                    sink.write(body->data() + offset, body->size() - offset);
                return offset < body->size();
            });
    }
};

FakeServer::FakeServer() : impl_(std::make_unique<Impl>()) {
    auto& server = impl_->server;
    // The raw pointer stays valid because Impl sits on the heap and the destructor joins the
    // listener before freeing it.
    const auto handler = [impl = impl_.get()](const httplib::Request& request,
                                              httplib::Response& response) {
        impl->handle(request, response);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);

    // Without it, Nagle's algorithm and delayed ACKs hold each answer back for tens of
    // milliseconds.
    server.set_tcp_nodelay(true);
    impl_->port = server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0)
        platform::fatal("FakeServer: cannot bind to 127.0.0.1");
    impl_->listener = server.serveInBackground();
}

FakeServer::~FakeServer() {
    {
        // Set under the mutex so that a handler about to wait cannot miss it; without the wake-up,
        // join() would sit out the remaining delay.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->server.stop();
    impl_->listener.join();
}

int FakeServer::port() const {
    return impl_->port;
}

std::string FakeServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/";
}

void FakeServer::on(const std::string& method, const std::string& path, Answer answer) {
    on(method, path, std::vector<Answer>{std::move(answer)});
}

void FakeServer::on(const std::string& method, const std::string& path,
                    std::vector<Answer> answers) {
    std::lock_guard lock(impl_->mutex);
    // Replacing a route starts its sequence again from the first answer.
    impl_->routes.insert_or_assign({method, routePath(path)},
                                   Impl::Sequence{.answers = std::move(answers)});
}

void FakeServer::on(const std::string& method, const std::string& path, Responder responder) {
    std::lock_guard lock(impl_->mutex);
    impl_->routes.insert_or_assign({method, routePath(path)}, std::move(responder));
}

void FakeServer::setDefaultAnswer(Answer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->defaultAnswer = std::move(answer);
}

// A copy taken under the mutex, so the caller can go through it while more requests arrive.
std::vector<FakeServer::RecordedRequest> FakeServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->records;
}

bool FakeServer::waitForRequests(std::size_t count, double realTimeoutSeconds) const {
    std::unique_lock lock(impl_->mutex);
    // Counts all requests since construction, so it returns at once when enough are already there;
    // a negative timeout only checks.
    return impl_->changed.wait_for(lock,
                                   std::chrono::duration<double>(std::max(0.0, realTimeoutSeconds)),
                                   [&] { return impl_->records.size() >= count; });
}

} // namespace tessaline::testing
