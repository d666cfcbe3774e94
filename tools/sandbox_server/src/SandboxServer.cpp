/*
 * Runs the HTTP server on the loopback address, matches requests to handlers and bounds what is
 * remembered of them. A request enters through the catch-all handler set by install(), which takes
 * the mutex, lets dispatch() choose and run one handler, records the exchange and releases the
 * lock before logging drops. start() has to store the options, seed, install and bind, in that
 * order, before it serves. The wire functions build the envelopes, step links and money texts the
 * handlers share. Records sit in queues that lose their oldest entries, and the getters copy them
 * under the same mutex.
 */
#include "tessaline/sandbox/SandboxServer.hpp"

#include "Server.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaline::sandbox {

namespace wire {

Reply answer(Json payload, std::optional<std::string> next) {
    Json body{{"payload", std::move(payload)}};
    if (next)
        body["next"] = std::move(*next);
    return {200, std::move(body)};
}

Reply refusal(int status, const std::string& description, std::optional<std::string> next) {
    Json body{{"message", {{"description", description}}}};
    if (next)
        body["next"] = std::move(*next);
    return {status, std::move(body)};
}

// Works on bytes, so "é" in UTF-8 becomes %C3%A9, and a space becomes %20, not "+". The loop takes
// unsigned char because a signed one could be negative, and the shifted value would then index
// outside hex.
std::string percentEncoded(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

std::string step(std::string_view where, const Context& context) {
    std::string text = "zembriopague://" + std::string(where);
    char separator = '?';
    for (const auto& [name, value] : context) {
        text += separator;
        text += percentEncoded(name) + "=" + percentEncoded(value);
        separator = '&';
    }
    return text;
}

std::string moneyText(std::uint64_t cents) {
    std::string whole = std::to_string(cents / 100);
    // Dots go in from the right: for 123456789 cents whole is 1234567, at is 4 and then 1, giving
    // "R$ 1.234.567,89". at is signed because it drops below zero for short numbers, and stopping
    // at 0 keeps "123" from getting a leading dot.
    for (auto at = static_cast<std::ptrdiff_t>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ".");
    char fraction[3];
    std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(cents % 100));
    return "R$ " + whole + "," + fraction;
}

std::string summaryStep() {
    return step("finalize");
}

std::string signInStep() {
    return step("validation/phone", {{"mode", "signIn"}});
}

Reply malformed(const std::string& problem) {
    return refusal(400, problem);
}

Reply signInRequired() {
    return refusal(401, "Sua sessão expirou. Entre novamente.", signInStep());
}

std::optional<std::string> queryValue(const Call& call, std::string_view name) {
    for (const auto& [key, value] : call.query)
        if (key == name)
            return value;
    return std::nullopt;
}

} // namespace wire

namespace {

using Json = wire::Json;

constexpr const char* host = "127.0.0.1";
constexpr std::size_t maxBodyBytes = 1 << 20;

std::string defaultDescription(int status) {
    switch (status) {
    case 404:
        return "Unknown path";
    case 405:
        return "Method not allowed";
    case 413:
        return "Request body too large";
    default:
        return status < 500 ? "Bad request" : "Server error";
    }
}

// ": <the system's reason>" when 127.0.0.1:<port> cannot be listened on, as the server's own
// socket would be; httplib tells only that it failed.
std::string whyNotListening(int port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0)
        return std::string(": ") + std::strerror(errno);
    int on = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The && stops at the first call that fails, so errno belongs to that one; it is copied before
    // close(), which may set it again.
    const bool listening =
        ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(sock, 1) == 0;
    const int error = errno;
    ::close(sock);
    return listening ? "" : std::string(": ") + std::strerror(error);
}

std::optional<std::string> header(const httplib::Request& request, const char* name) {
    if (!request.has_header(name))
        return std::nullopt;
    return request.get_header_value(name);
}

using Handler = wire::Reply (SandboxServer::Impl::*)(const Call&);

struct Route {
    std::string_view method;
    std::string_view path;
    Handler handler;
};

using Impl = SandboxServer::Impl;
// Paths match exactly, and one path may have a row for each method, as checkout does. Adding a
// route takes a row here and an Impl method of the Handler form.
constexpr Route routes[] = {
    {"POST", "/api/v1/checkout", &Impl::purchase},
    {"GET", "/api/v1/checkout", &Impl::summary},
    {"POST", "/api/v1/checkout/oneclick/widgets", &Impl::widgets},
    {"GET", "/api/v1/user/info", &Impl::userInfo},
    {"POST", "/api/v1/payment", &Impl::payment},
    {"GET", "/api/v1/offer", &Impl::offer},
    {"GET", "/api/v1/login/info", &Impl::phoneLookup},
    {"POST", "/api/v1/signup/pin", &Impl::resendSignUpCode},
    {"POST", "/api/v1/login/pin", &Impl::welcomeCode},
    {"POST", "/api/v1/login/auth", &Impl::signIn},
    {"POST", "/api/v1/login/validate", &Impl::validateWelcome},
    {"POST", "/api/v1/signup", &Impl::signUp},
    {"POST", "/api/v1/device/trust", &Impl::trustDevice},
    {"GET", "/api/v1/cards", &Impl::listCards},
    {"POST", "/api/v1/cards", &Impl::addCard},
    {"POST", "/api/v1/reset/sendPin", &Impl::startReset},
    {"POST", "/api/v1/reset/verification", &Impl::verifyReset},
    {"POST", "/api/v1/reset/pin", &Impl::resetCode},
    {"POST", "/api/v1/reset/password", &Impl::resetPassword},
    {"POST", "/api/v1/logout", &Impl::logout},
    {"POST", "/v1/track", &Impl::track},
};

} // namespace

// Settles the request in a fixed order: route, form of body or query, planned failure, handler.
// The caller must hold the mutex, since neither this nor keep() locks the shared state it changes.
wire::Reply SandboxServer::Impl::dispatch(const httplib::Request& request) {
    const Route* route = nullptr;
    // Remembers that some row has the path, which is what separates 405 from 404.
    bool knownPath = false;
    for (const auto& candidate : routes) {
        if (candidate.path != request.path)
            continue;
        knownPath = true;
        if (candidate.method == request.method)
            route = &candidate;
    }
    if (!route)
        return wire::refusal(knownPath ? 405 : 404, defaultDescription(knownPath ? 405 : 404));

    Call call{.request = request,
              .body = nullptr,
              .query = {request.params.begin(), request.params.end()},
              .authToken = header(request, "Auth-Token"),
              .checkoutToken = header(request, "Checkout-Token"),
              .deviceId = header(request, "Device-Id")};
    if (request.method == "POST") {
        // The library also reads a form body into the parameters, so the target tells.
        if (request.target.find('?') != std::string::npos)
            return wire::refusal(400, "A POST takes no query");
        call.query.clear();
        // With exceptions off, text that does not parse comes back as a discarded value, which the
        // next test turns into a 400.
        call.body = Json::parse(request.body, nullptr, /*allow_exceptions=*/false);
        if (call.body.is_discarded() || !call.body.is_object())
            return wire::refusal(400, "The body must be a JSON object");
    } else if (!request.body.empty()) {
        return wire::refusal(400, "A GET takes no body");
    }

    // A planned failure is looked for only after the form checks, so a malformed request does not
    // use one up. Several for the same route are spent in order, each for its number of times, and
    // the handler does not run.
    const auto failure = std::ranges::find_if(failures, [&](const Failure& f) {
        return f.times > 0 && f.method == request.method && f.path == request.path;
    });
    if (failure != failures.end()) {
        --failure->times;
        return wire::refusal(failure->status, failure->description);
    }
    return (this->*route->handler)(call);
}

// Events are bounded by their total size as JSON text, not by number. eventBytes is kept equal to
// the sum over the queue, so it is zero when the queue is empty and front() is not read then. An
// event larger than the whole bound pushes out all the others and then itself.
void SandboxServer::Impl::keep(Json event) {
    const auto bytes = event.dump().size();
    events.push_back({std::move(event), bytes});
    eventBytes += bytes;
    while (eventBytes > options.keptEventBytes) {
        eventBytes -= events.front().bytes;
        events.pop_front();
        ++droppedEvents.dropped;
    }
}

namespace {

// Appends the record and drops the oldest beyond the bound, counting them; calls `dropping` with
// each before it goes.
template <class Record, class Dropping>
void keepLatest(std::deque<Record>& records, Record record, std::size_t bound,
                SandboxServer::Impl::Drops& drops, Dropping dropping) {
    records.push_back(std::move(record));
    // With a bound of 0 the new record itself goes out again at once. dropping must run before
    // pop_front(), which ends the life of the record it is given.
    while (records.size() > bound) {
        dropping(records.front());
        records.pop_front();
        ++drops.dropped;
    }
}

constexpr auto nothingElse = [](const auto&) {};

} // namespace

void SandboxServer::Impl::keep(Exchange exchange) {
    keepLatest(exchanges, std::move(exchange), options.keptExchanges, droppedExchanges,
               nothingElse);
}

// Drops the purchase with its checkout, so purchases left by old checkouts do not pile up; that
// token then has no entry in purchases.
void SandboxServer::Impl::keep(Checkout checkout) {
    keepLatest(checkouts, std::move(checkout), options.keptCheckouts, droppedCheckouts,
               [this](const Checkout& old) { purchases.erase(old.checkoutToken); });
}

void SandboxServer::Impl::keep(WidgetsAnswer answer) {
    keepLatest(widgetsAnswers, std::move(answer), options.keptWidgetsAnswers, droppedWidgetsAnswers,
               nothingElse);
}

void SandboxServer::Impl::keep(Payment payment) {
    keepLatest(payments, std::move(payment), options.keptPayments, droppedPayments, nothingElse);
}

// Returns what to log about dropped records and marks it as told, so a call changes state and
// needs the mutex held. The line is empty when there is nothing new to tell.
std::string SandboxServer::Impl::takeDroppedLine() {
    // A server that stays full drops a record for each new one: a line for each would bury the
    // requests' own.
    constexpr std::uint64_t dropsPerLine = 1000;
    std::string line;
    const auto tell = [&](Drops& drops, std::size_t kept, const char* what,
                          const std::string& detail = "") {
        const bool first = drops.told == 0 && drops.dropped > 0;
        // Speaks at the first drop and then whenever the count passes a multiple of 1000.
        // Comparing quotients catches a jump as well: from 998 to 1003 they go from 0 to 1, though
        // 1000 itself was never seen. With nothing dropped both are 0.
        if (!first && drops.dropped / dropsPerLine == drops.told / dropsPerLine)
            return;
        line += std::string(line.empty() ? "" : "; ") + "kept the latest " + std::to_string(kept) +
                " " + what + detail +
                (first ? ", dropping older ones from now on"
                       : ", " + std::to_string(drops.dropped) + " older dropped so far");
        drops.told = drops.dropped;
    };
    tell(droppedEvents, events.size(), "analytics events",
         " (" + std::to_string(eventBytes) + " of at most " +
             std::to_string(options.keptEventBytes) + " bytes)");
    tell(droppedExchanges, exchanges.size(), "exchanges");
    tell(droppedCheckouts, checkouts.size(), "checkouts");
    tell(droppedWidgetsAnswers, widgetsAnswers.size(), "widgets answers");
    tell(droppedPayments, payments.size(), "payments");
    return line;
}

// Called after the lock is released, so a slow log callback does not keep other requests waiting
// on the mutex, and one that reads the server's records does not deadlock.
void SandboxServer::Impl::logDropped(const std::string& line) const {
    if (!line.empty() && options.log)
        options.log(line);
}

void SandboxServer::Impl::install() {
    using Request = httplib::Request;
    using Response = httplib::Response;
    const auto serve = [this](const Request& request, Response& response) {
        std::string dropped;
        {
            // Held through the whole dispatch, so handlers run one at a time and none sees a
            // half-made change of another.
            std::lock_guard lock(mutex);
            const auto reply = dispatch(request);
            // Recorded before the answer leaves, so that a client that has it finds it recorded.
            keep(Exchange{.method = request.method,
                          .path = request.path,
                          .status = reply.status,
                          .authToken = header(request, "Auth-Token"),
                          .checkoutToken = header(request, "Checkout-Token"),
                          .deviceId = header(request, "Device-Id")});
            dropped = takeDroppedLine();
            response.status = reply.status;
            response.set_content(reply.body.dump(), "application/json");
        }
        logDropped(dropped);
    };
    // Every method on every path reaches the routes, so that a known path asked with the wrong
    // method says so.
    const std::string anyPath = ".*";
    server.Get(anyPath, serve);
    server.Post(anyPath, serve);
    server.Put(anyPath, serve);
    server.Patch(anyPath, serve);
    server.Delete(anyPath, serve);
    server.Options(anyPath, serve);
    // What the library refuses by itself (an oversized or unreadable request) answers an error
    // envelope too.
    const httplib::Server::HandlerWithResponse envelope = [this](const Request& request,
                                                                 Response& response) {
        // The library also asks this about error statuses that serve() has answered. A body
        // already there is left alone, so those refusals are not recorded a second time.
        if (!response.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        response.set_content(
            wire::refusal(response.status, defaultDescription(response.status)).body.dump(),
            "application/json");
        std::string dropped;
        {
            std::lock_guard lock(mutex);
            keep(Exchange{
                .method = request.method, .path = request.path, .status = response.status});
            dropped = takeDroppedLine();
        }
        logDropped(dropped);
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(envelope);
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content(wire::refusal(500, defaultDescription(500)).body.dump(),
                                 "application/json");
        });
    // The logger holds its own copy of the callback, and it writes method, path and status only,
    // leaving out query, headers and body.
    if (options.log)
        server.set_logger([log = options.log](const Request& request, const Response& response) {
            log(request.method + " " + request.path + " " + std::to_string(response.status));
        });
    // The library's default also sets SO_REUSEPORT, with which a second server on a taken
    // port starts and silently takes half of the first one's requests.
    server.set_socket_options([](socket_t sock) {
        int on = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    server.set_payload_max_length(maxBodyBytes);
    server.setConnectionLimit(static_cast<std::size_t>(options.connections));
    server.setReadTimeout(options.readTimeout);
    server.setIdleTimeout(options.idleTimeout);
    // Without it, Nagle's algorithm and delayed ACKs hold each answer back.
    server.set_tcp_nodelay(true);
}

// Checks the options before anything is built and gives the reason as text when it cannot go on; a
// server that is returned has already bound its port.
std::expected<std::unique_ptr<SandboxServer>, std::string> SandboxServer::start(Options options) {
    if (options.port < 0 || options.port > 65535)
        return std::unexpected("port " + std::to_string(options.port) + " is out of range");
    if (options.connections < 1)
        return std::unexpected("it must serve at least 1 connection at once");
    if (options.readTimeout <= std::chrono::milliseconds::zero() ||
        options.idleTimeout <= std::chrono::milliseconds::zero())
        return std::unexpected("the read and idle timeouts must be positive");
    if (options.keptCheckouts < 1)
        return std::unexpected("it must keep at least 1 checkout: a purchase lives with it");
    auto impl = std::make_unique<Impl>();
    impl->options = std::move(options);
    if (auto problem = impl->seed())
        return std::unexpected(*problem);
    // Comes before binding and serving, so that the first request already finds its handler,
    // limits and timeouts.
    impl->install();

    auto& server = impl->server;
    // Port 0 lets the system choose a free one, and impl->port then holds the real number. The
    // other branch sets it only on success, so a port that is not positive means the bind failed.
    if (impl->options.port == 0) {
        impl->port = server.bind_to_any_port(host);
    } else if (server.bind_to_port(host, impl->options.port)) {
        impl->port = impl->options.port;
    }
    if (impl->port <= 0)
        return std::unexpected(std::string("cannot listen on ") + host + ":" +
                               std::to_string(impl->options.port) +
                               whyNotListening(impl->options.port));

    impl->listener = server.serveInBackground();
    // The handlers hold a pointer to Impl; moving the unique_ptr leaves Impl where it is, so that
    // pointer stays valid.
    return std::unique_ptr<SandboxServer>(new SandboxServer(std::move(impl)));
}

SandboxServer::SandboxServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Stops here, before impl_ is destroyed, so that the listener thread no longer uses it.
SandboxServer::~SandboxServer() {
    stop();
}

void SandboxServer::stop() {
    // Lets stop() be called more than once, as when the destructor follows an explicit call. The
    // server must be told to stop before join(), which would otherwise wait on a thread that keeps
    // serving.
    std::call_once(impl_->stopped, [impl = impl_.get()] {
        impl->server.stop();
        impl->listener.join();
    });
}

int SandboxServer::port() const {
    // Read without the lock, since start() sets it before the listener runs and nothing here
    // changes it later.
    return impl_->port;
}

std::string SandboxServer::paymentURL() const {
    // Ends in a slash so that a relative path such as "checkout" completes a route; the
    // collector's base does the same with "track".
    return std::string("http://") + host + ":" + std::to_string(impl_->port) + "/api/v1/";
}

std::string SandboxServer::collectorURL() const {
    return std::string("http://") + host + ":" + std::to_string(impl_->port) + "/v1/";
}

std::vector<SandboxServer::Checkout> SandboxServer::checkouts() const {
    // A copy made under the lock, so the caller can read it while requests go on; later records do
    // not show in it. The getters below work the same way.
    std::lock_guard lock(impl_->mutex);
    return {impl_->checkouts.begin(), impl_->checkouts.end()};
}

std::vector<SandboxServer::WidgetsAnswer> SandboxServer::widgetsAnswers() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->widgetsAnswers.begin(), impl_->widgetsAnswers.end()};
}

std::vector<SandboxServer::Payment> SandboxServer::payments() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->payments.begin(), impl_->payments.end()};
}

std::vector<nlohmann::json> SandboxServer::events() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<nlohmann::json> events;
    events.reserve(impl_->events.size());
    for (const auto& kept : impl_->events)
        events.push_back(kept.event);
    return events;
}

std::vector<SandboxServer::Exchange> SandboxServer::exchanges() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->exchanges.begin(), impl_->exchanges.end()};
}

std::optional<SandboxServer::Buyer> SandboxServer::buyer(const std::string& phone) const {
    std::lock_guard lock(impl_->mutex);
    const auto found = impl_->buyers.find(phone);
    if (found == impl_->buyers.end())
        return std::nullopt;
    return found->second;
}

// Starts with no trusted device and no token. The card's id follows the pattern addCard()
// generates, so that method has to skip ids in use.
SandboxServer::Buyer SandboxServer::demoBuyer() {
    return Buyer{.phone = std::string(demo::phoneTransport),
                 .name = std::string(demo::name),
                 .email = std::string(demo::email),
                 .cpf = std::string(demo::cpf),
                 .password = std::string(demo::password),
                 .cards = {StoredCard{.id = "sandbox-card-1",
                                      .holderName = std::string(demo::cardHolder),
                                      .lastFourDigits = std::string(demo::cardLastFour),
                                      .brand = std::string(demo::cardBrand),
                                      .expMonth = demo::cardExpMonth,
                                      .expYear = demo::cardExpYear}},
                 .trustedDevices = {},
                 .serverTokens = {}};
}

} // namespace tessaline::sandbox
