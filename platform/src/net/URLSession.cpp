#include "tessaline/platform/net/URLSession.hpp"

#include "CurlErrors.hpp"
#include "tessaline/platform/Process.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <curl/curl.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace tessaline::platform::net {

namespace {

using Bytes = std::vector<std::uint8_t>;

void initialiseCurl() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        fatal("libcurl could not be initialised");
}

// Whole milliseconds for curl; a value that is not positive (NaN included) takes the default.
long milliseconds(double seconds, double fallback) {
    if (!(seconds > 0))
        seconds = fallback;
    return static_cast<long>(std::ceil(std::min(seconds, 1e6) * 1000));
}

// RFC 9110 token: what a method or a header name may hold.
bool isToken(std::string_view text) {
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
               (byte >= 'A' && byte <= 'Z') || extra.find(c) != std::string_view::npos;
    });
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    const CaseInsensitiveLess less;
    return !less(a, b) && !less(b, a);
}

} // namespace

namespace detail {

// One running load, owned by the worker thread.
struct Transfer {
    std::shared_ptr<URLSessionDataTask> task;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    Bytes requestBody;
    Bytes responseBody;
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    // The body went past the session's maximum: curl was told to stop there.
    bool tooLarge = false;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    static size_t receiveBody(char* data, size_t size, size_t count, void* user) {
        auto& transfer = *static_cast<Transfer*>(user);
        if (size * count > URLSession::maximumResponseBodySize - transfer.responseBody.size()) {
            transfer.tooLarge = true;
            return 0;
        }
        try {
            transfer.responseBody.insert(transfer.responseBody.end(), data, data + size * count);
        } catch (...) {
            return 0; // makes curl fail the transfer
        }
        return size * count;
    }

    static size_t receiveHeader(char* data, size_t size, size_t count, void* user) {
        auto& transfer = *static_cast<Transfer*>(user);
        const std::string_view line(data, size * count);
        try {
            if (line.starts_with("HTTP/")) {
                transfer.responseHeaders.clear(); // a new response (after 1xx) starts over
            } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
                if (!transfer.responseHeaders.empty()) { // a folded continuation line
                    auto& value = transfer.responseHeaders.back().second;
                    value += ' ';
                    value += trimmed(line);
                }
            } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
                transfer.responseHeaders.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                                      std::string(trimmed(line.substr(colon + 1))));
            }
        } catch (...) {
            return 0;
        }
        return size * count;
    }

    HTTPHeaderFields headerFields() const {
        HTTPHeaderFields fields;
        for (const auto& [name, value] : responseHeaders) {
            if (auto found = fields.find(name); found != fields.end())
                found->second += ", " + value;
            else
                fields.emplace(name, value);
        }
        return fields;
    }
};

} // namespace detail

using detail::Transfer;

struct SessionCore : std::enable_shared_from_this<SessionCore> {
    using Task = URLSessionDataTask;

    explicit SessionCore(URLSessionConfiguration configuration) : configuration(configuration) {
        initialiseCurl();
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd < 0)
            fatal("eventfd failed");
    }

    ~SessionCore() {
        for (CURL* easy : idle)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        close(wakeFd);
    }

    const URLSessionConfiguration configuration;
    // Made by the worker, the only thread that uses it.
    CURLM* multi = nullptr;
    // Wakes the worker from its poll: cheaper than curl's own wake-up socket pair.
    int wakeFd = -1;
    // The core whose worker runs on this thread, if any.
    static thread_local const SessionCore* running;

    std::mutex mutex;
    bool invalidated = false;
    bool stopping = false;
    // Started by the first work queued for it: a session that never loads costs no thread.
    std::thread worker;
    std::unordered_set<std::shared_ptr<Task>> live; // resumed and not yet completed
    std::vector<std::shared_ptr<Task>> toStart;
    std::vector<std::shared_ptr<Task>> toStop;
    // The session's serial queue: the worker thread runs these between its rounds of I/O, so an
    // answer reaches its handler without a hand-off to another thread.
    std::deque<std::function<void()>> queued;

    // The worker thread's own.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers;
    // Handles of finished loads, reset and used again: making one per load costs a round trip
    // a noticeable share of its time.
    std::vector<CURL*> idle;
    static constexpr std::size_t kIdleHandles = 8;

    CURL* takeEasy() {
        if (idle.empty())
            return curl_easy_init();
        CURL* easy = idle.back();
        idle.pop_back();
        curl_easy_reset(easy);
        return easy;
    }

    void recycle(Transfer& transfer) {
        if (transfer.easy && idle.size() < kIdleHandles) {
            idle.push_back(transfer.easy);
            transfer.easy = nullptr;
        }
    }

    // The worker looks for new work before it polls, so only other threads need to wake it.
    void wake() {
        if (running != this)
            eventfd_write(wakeFd, 1);
    }

    bool hasWork() {
        std::lock_guard lock(mutex);
        return stopping || !toStart.empty() || !toStop.empty() || !queued.empty();
    }

    void poll() {
        curl_waitfd wakeUp{.fd = wakeFd, .events = CURL_WAIT_POLLIN, .revents = 0};
        curl_multi_poll(multi, &wakeUp, 1, 1000, nullptr);
        if (wakeUp.revents != 0) {
            eventfd_t count = 0;
            eventfd_read(wakeFd, &count);
        }
    }

    // With the lock held. The worker keeps the core: a session destroyed by one of its own
    // completion handlers leaves the worker to finish that round by itself.
    void startWorker() {
        if (worker.joinable() || stopping)
            return;
        worker = std::thread([core = shared_from_this()] {
            pthread_setname_np(pthread_self(), "platform.net");
            core->run();
        });
    }

    void perform(std::function<void()> work) {
        {
            std::lock_guard lock(mutex);
            queued.push_back(std::move(work));
            startWorker();
        }
        wake();
    }

    // Runs what is queued, including what the work queues itself, in order.
    void drain() {
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard lock(mutex);
                if (queued.empty())
                    return;
                work = std::move(queued.front());
                queued.pop_front();
            }
            work();
        }
    }

    void post(DataTaskCompletionHandler handler, std::optional<Bytes> data,
              std::shared_ptr<URLResponse> response, ErrorPtr error) {
        if (!handler)
            return;
        perform([handler = std::move(handler), data = std::move(data),
                 response = std::move(response), error = std::move(error)]() mutable {
            handler(std::move(data), std::move(response), std::move(error));
        });
    }

    // Completes the task unless it has completed already (a cancel may have come first).
    void complete(const std::shared_ptr<Task>& task, std::optional<Bytes> data,
                  std::shared_ptr<URLResponse> response, ErrorPtr error) {
        DataTaskCompletionHandler handler;
        {
            std::lock_guard lock(mutex);
            if (task->state_ == Task::State::completed)
                return;
            task->state_ = Task::State::completed;
            live.erase(task);
            handler = std::move(task->completionHandler_);
        }
        post(std::move(handler), std::move(data), std::move(response), std::move(error));
    }

    void fail(const std::shared_ptr<Task>& task, URLError::Code code,
              std::optional<std::string> description = std::nullopt) {
        complete(task, std::nullopt, nullptr,
                 std::make_shared<URLError>(code, std::move(description)));
    }

    void resume(const std::shared_ptr<Task>& task) {
        bool started = false;
        {
            std::lock_guard lock(mutex);
            if (task->state_ != Task::State::suspended)
                return;
            if (!invalidated) {
                task->state_ = Task::State::running;
                live.insert(task);
                toStart.push_back(task);
                startWorker();
                started = true;
            }
        }
        if (started)
            wake();
        else
            fail(task, URLError::Code::cancelled);
    }

    void cancel(const std::shared_ptr<Task>& task) {
        DataTaskCompletionHandler handler;
        bool wasRunning = false;
        {
            std::lock_guard lock(mutex);
            if (task->state_ == Task::State::completed)
                return;
            wasRunning = task->state_ == Task::State::running;
            task->state_ = Task::State::completed;
            live.erase(task);
            handler = std::move(task->completionHandler_);
            if (wasRunning)
                toStop.push_back(task);
        }
        if (wasRunning)
            wake();
        post(std::move(handler), std::nullopt, nullptr,
             std::make_shared<URLError>(URLError::Code::cancelled));
    }

    void invalidateAndCancel() {
        std::vector<std::shared_ptr<Task>> running;
        {
            std::lock_guard lock(mutex);
            invalidated = true;
            running.assign(live.begin(), live.end());
        }
        for (const auto& task : running)
            cancel(task);
    }

    // Ends the worker once it has delivered what is due; nothing starts it afterwards.
    void stop() {
        std::thread ending;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            ending = std::move(worker);
        }
        if (!ending.joinable())
            return; // never started: nothing was ever queued
        wake();
        if (ending.get_id() == std::this_thread::get_id())
            ending.detach();
        else
            ending.join();
    }

    // The worker thread: drives every transfer of the session on one multi handle, so that
    // connections are shared between them.
    void run() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE); // a peer closing early must not end the process
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        running = this;
        multi = curl_multi_init();
        if (multi == nullptr)
            fatal("curl_multi_init failed");

        for (;;) {
            std::vector<std::shared_ptr<Task>> starting;
            std::vector<std::shared_ptr<Task>> stopped;
            bool ending = false;
            {
                std::lock_guard lock(mutex);
                starting.swap(toStart);
                stopped.swap(toStop);
                ending = stopping;
            }
            for (const auto& task : stopped)
                discard(task);
            if (ending)
                break;
            for (const auto& task : starting)
                start(task);

            int running = 0;
            curl_multi_perform(multi, &running);
            int pending = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &pending)) {
                if (message->msg == CURLMSG_DONE)
                    finish(message->easy_handle, message->data.result);
            }
            drain();
            if (!hasWork())
                poll();
        }

        while (!transfers.empty())
            remove(transfers.begin()->first);
        drain();                     // the cancellations of the session's end
        std::lock_guard lock(mutex); // tasks hold the core: drop them to break the cycle
        toStart.clear();
        toStop.clear();
    }

    std::unique_ptr<Transfer> remove(CURL* easy) {
        auto found = transfers.find(easy);
        if (found == transfers.end())
            return nullptr;
        auto transfer = std::move(found->second);
        transfers.erase(found);
        curl_multi_remove_handle(multi, easy);
        return transfer;
    }

    void discard(const std::shared_ptr<Task>& task) {
        const auto found = std::find_if(transfers.begin(), transfers.end(), [&](const auto& entry) {
            return entry.second->task == task;
        });
        if (found != transfers.end())
            remove(found->first);
    }

    void start(const std::shared_ptr<Task>& task) {
        {
            std::lock_guard lock(mutex);
            if (task->state_ != Task::State::running)
                return; // cancelled before it got here
        }
        const URLRequest& request = task->request_;

        auto scheme = request.url.scheme().value_or("");
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (scheme != "http" && scheme != "https")
            return fail(task, URLError::Code::unsupportedURL);
        if (!request.url.host())
            return fail(task, URLError::Code::badURL);
        const bool fieldsValid =
            isToken(request.httpMethod) &&
            std::all_of(request.allHTTPHeaderFields.begin(), request.allHTTPHeaderFields.end(),
                        [](const auto& field) {
                            return isToken(field.first) && isValidHeaderValue(field.second);
                        });
        if (!fieldsValid)
            return fail(task, URLError::Code::unknown,
                        "The request's method or a header field is not valid.");

        auto transfer = std::make_unique<Transfer>();
        transfer->task = task;
        transfer->easy = takeEasy();
        if (transfer->easy == nullptr)
            return fail(task, URLError::Code::unknown);
        if (!configure(*transfer, request))
            return fail(task, URLError::Code::unknown);

        CURL* easy = transfer->easy;
        if (curl_multi_add_handle(multi, easy) != CURLM_OK)
            return fail(task, URLError::Code::unknown);
        transfers.emplace(easy, std::move(transfer));
    }

    bool configure(Transfer& transfer, const URLRequest& request) {
        CURL* easy = transfer.easy;
        const auto& fields = request.allHTTPHeaderFields;
        bool hasExpect = false;
        for (const auto& [name, value] : fields) {
            hasExpect = hasExpect || equalsIgnoringCase(name, "Expect");
            // "Name;" is how curl is told to send a field with an empty value.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            curl_slist* appended = curl_slist_append(transfer.headers, line.c_str());
            if (appended == nullptr)
                return false;
            transfer.headers = appended;
        }
        if (!hasExpect) { // no "100-continue" round trip before a body
            curl_slist* appended = curl_slist_append(transfer.headers, "Expect:");
            if (appended == nullptr)
                return false;
            transfer.headers = appended;
        }

        const long idleMilliseconds =
            std::min(milliseconds(request.timeoutInterval, URLRequest::kDefaultTimeoutInterval),
                     milliseconds(configuration.timeoutIntervalForRequest,
                                  URLSessionConfiguration{}.timeoutIntervalForRequest));

        bool ok = true;
        const auto set = [&](CURLoption option, auto value) {
            ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
        };
        set(CURLOPT_URL, request.url.absoluteString().c_str());
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, 0L);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_QUICK_EXIT, 1L); // a cancel must not wait for a slow name lookup to end
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        set(CURLOPT_TIMEOUT_MS, milliseconds(configuration.timeoutIntervalForResource,
                                             URLSessionConfiguration{}.timeoutIntervalForResource));
        set(CURLOPT_CONNECTTIMEOUT_MS, idleMilliseconds);
        // Idle for the whole interval (no byte at all) counts as timed out; curl measures it in
        // whole seconds.
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, std::max(1L, (idleMilliseconds + 999) / 1000));
        set(CURLOPT_HTTPHEADER, transfer.headers);
        set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
        set(CURLOPT_WRITEFUNCTION, &Transfer::receiveBody);
        set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
        set(CURLOPT_HEADERFUNCTION, &Transfer::receiveHeader);
        set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));

        const std::string& method = request.httpMethod;
        if (method == "HEAD" && !request.httpBody) {
            set(CURLOPT_NOBODY, 1L);
            return ok; // an answer without a body: its declared length is no concern
        }
        // A declared length above the maximum fails the load before any of the body arrives.
        set(CURLOPT_MAXFILESIZE_LARGE,
            static_cast<curl_off_t>(URLSession::maximumResponseBodySize));
        if (method == "GET" && !request.httpBody) {
            set(CURLOPT_HTTPGET, 1L);
        } else {
            if (request.httpBody || method == "POST" || method == "PUT" || method == "PATCH") {
                if (request.httpBody)
                    transfer.requestBody = *request.httpBody;
                static const char empty[] = "";
                // Never a null pointer: curl would then read the body from a callback.
                const void* body = transfer.requestBody.empty()
                                       ? static_cast<const void*>(empty)
                                       : static_cast<const void*>(transfer.requestBody.data());
                set(CURLOPT_POSTFIELDSIZE_LARGE,
                    static_cast<curl_off_t>(transfer.requestBody.size()));
                set(CURLOPT_POSTFIELDS, body);
            }
            if (method != "POST")
                set(CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        return ok;
    }

    void finish(CURL* easy, CURLcode result) {
        auto transfer = remove(easy);
        if (!transfer)
            return;
        if (result != CURLE_OK) {
            long osErrno = 0;
            curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
            fail(transfer->task, transfer->tooLarge ? URLError::Code::dataLengthExceedsMaximum
                                                    : detail::urlErrorCode(result, osErrno));
        } else {
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            // Redirects are not followed, so the answer is always for the request's own URL.
            auto response = std::make_shared<HTTPURLResponse>(
                transfer->task->request_.url, static_cast<int>(status), transfer->headerFields());
            complete(transfer->task, std::move(transfer->responseBody), std::move(response),
                     nullptr);
        }
        recycle(*transfer);
    }
};

thread_local const SessionCore* SessionCore::running = nullptr;

URLSessionDataTask::URLSessionDataTask(std::shared_ptr<SessionCore> core, URLRequest request,
                                       DataTaskCompletionHandler completionHandler)
    : core_(std::move(core)), request_(std::move(request)),
      completionHandler_(std::move(completionHandler)) {}

void URLSessionDataTask::resume() {
    core_->resume(shared_from_this());
}

void URLSessionDataTask::cancel() {
    core_->cancel(shared_from_this());
}

URLSession::URLSession(URLSessionConfiguration configuration)
    : core_(std::make_shared<SessionCore>(configuration)) {}

URLSession::~URLSession() {
    core_->invalidateAndCancel();
    core_->stop();
}

const URLSessionConfiguration& URLSession::configuration() const {
    return core_->configuration;
}

void URLSession::perform(std::function<void()> work) {
    if (work)
        core_->perform(std::move(work));
}

std::shared_ptr<URLSessionDataTask>
URLSession::dataTask(URLRequest request, DataTaskCompletionHandler completionHandler) {
    return std::shared_ptr<URLSessionDataTask>(
        new URLSessionDataTask(core_, std::move(request), std::move(completionHandler)));
}

std::shared_ptr<URLSessionDataTaskProtocol>
URLSession::makeDataTask(URLRequest request, DataTaskCompletionHandler completionHandler) {
    return dataTask(std::move(request), std::move(completionHandler));
}

void URLSession::invalidateAndCancel() {
    core_->invalidateAndCancel();
}

} // namespace tessaline::platform::net
