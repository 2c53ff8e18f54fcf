/*
 * Runs web requests through libcurl on a worker thread and delivers the outcomes on the thread
 * that calls pump. send notes a pending entry under a new id and queues a job; the worker starts
 * it, or holds it back while its host is busy, and files a Result under the same id. pump matches
 * results to entries, fills the shared response and calls the callback. Jobs, results and the stop
 * flag cross threads under the worker's mutex. A request refused in send takes the same way back
 * as a failed transfer.
 */
#include "platform/app/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/app/Log.h"

namespace kestravel {

namespace {
struct Job {
    uint64_t id;
    WebRequest request;
};

// status may be set although ok is false, as when a reply breaks off after its headers; body is
// filled only on success.
struct Result {
    uint64_t id = 0;
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
};

// Worker-thread state of one transfer; the easy handle points into it, so it must not move.
struct Transfer {
    uint64_t id = 0;
    std::string host;
    std::string secret;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list, which curl does
        // not copy.
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // Catches a reply whose length was not stated in advance; a body of exactly kMaxBodyBytes
    // still passes.
    if (transfer->body.size() + bytes > WebClient::kMaxBodyBytes) {
        // curl reports the abort as a mere write error, so this flag lets collectFinished name the
        // cause.
        transfer->tooLarge = true;
        return 0;  // anything short of `bytes` aborts the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Accepts the characters HTTP allows in a token, so a space or line break in the method cannot
// change the shape of the request line.
bool isMethodToken(const std::string& method) {
    if (method.empty()) return false;
    for (unsigned char c : method) {
        bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(char(c)) == std::string_view::npos) return false;
    }
    return true;
}

// A CR or LF in a header would let a caller smuggle extra header lines into the request.
bool isHeaderLine(const std::string& header) { return header.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

// Keeps a bad url or method from breaking the log's one-line-per-event shape.
std::string oneLine(std::string text) {
    for (char& c : text)
        if ((unsigned char)c < 0x20 || c == 0x7f) c = '?';
    return text;
}

std::string hideUserinfo(std::string url) {
    size_t scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
    if (at != std::string::npos && at >= start && at < end) url.replace(start, at - start, "***");
    return url;
}

std::string describe(const WebRequest& request) {
    // The secret is replaced while the url is still whole, since hiding the userinfo first could
    // cut a secret in two. oneLine comes last to cover the method as well.
    return oneLine("web " + request.method + " " + hideUserinfo(redactUrl(request.url, request.secret)));
}

// "scheme://host:port": requests with the same one share the connections to that server.
std::string hostOf(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string host;
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* name = nullptr;
        char* port = nullptr;
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_HOST, &name, 0);
        curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
        host = std::string(scheme ? scheme : "") + "://" + (name ? name : "") + ":" + (port ? port : "");
        curl_free(scheme);
        curl_free(name);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return host;
}

long timeoutMilliseconds(double seconds) {
    // NaN, infinity, zero and negative values take the default. Otherwise 2.5 becomes 2500, 0.0001
    // rounds to 0 and is raised to 1, and anything above a day is cut to a day.
    if (!std::isfinite(seconds) || seconds <= 0) seconds = WebClient::kDefaultTimeoutSeconds;
    // curl reads 0 as "no timeout", so the shortest timeout is one millisecond.
    return std::max(1L, std::lround(std::min(seconds, 86400.0) * 1000));
}
}  // namespace

struct WebClient::Worker {
    std::mutex mutex;
    std::vector<Job> jobs;
    std::vector<Result> results;
    bool stopping = false;

    CURLM* multi = nullptr;
    // Worker thread only. A request waits here, not inside curl, until one of its host's
    // connections is free, so that its timeout starts when its transfer does.
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    std::map<std::string, std::deque<Job>> waiting;
    std::map<std::string, long> activeByHost;
    size_t waitingCount = 0;
    const size_t maxWaiting;
    std::thread thread;

    explicit Worker(size_t maxWaitingRequests) : maxWaiting(maxWaitingRequests) {
        // A local static, so curl's global setup runs once however many clients are made.
        static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (curlReady) multi = curl_multi_init();
        // As browsers do: more requests to one host wait for a free connection instead of
        // piling up in the server's accept queue.
        if (multi) curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
        // Started last, as run uses multi at once. Without multi there is no thread, and submit
        // fails each job.
        if (multi) thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        if (!multi) return;
        // Ends the poll in run at once; otherwise the join could wait for its time limit. The
        // multi handle may be freed only after the thread has left it.
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void submit(Job job) {
        if (!multi) {
            finish({job.id, false, 0, {}, "web client unavailable: curl did not start"});
            return;
        }
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        // Called after the job is queued, so that the round it triggers finds the job. If the
        // worker is busy, its next poll returns at once.
        curl_multi_wakeup(multi);
    }

    // Called from both the worker and the sending thread. The mutex is not recursive, so the
    // caller must not hold it.
    void finish(Result result) {
        std::lock_guard lock(mutex);
        results.push_back(std::move(result));
    }

    std::vector<Result> takeResults() {
        std::lock_guard lock(mutex);
        // Takes the whole list in one step, so pump runs callbacks without the lock.
        return std::exchange(results, {});
    }

    void run() {
        for (;;) {
            std::vector<Job> incoming;
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                // Swapped out so that the lock is not held during curl's work and submit need not
                // wait for it.
                incoming.swap(jobs);
            }
            for (Job& job : incoming) accept(std::move(job));
            int running = 0;
            curl_multi_perform(multi, &running);
            collectFinished();
            curl_multi_perform(multi, &running);  // starts what a finished transfer made room for
            // Returns early for curl's own timers and for curl_multi_wakeup from the main thread.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Handles must leave multi before their Transfer cleans them up. Transfers cut off here
        // and jobs still waiting file no Result; the client's destructor marks their responses as
        // cancelled.
        for (auto& [easy, transfer] : transfers) curl_multi_remove_handle(multi, easy);
        transfers.clear();
    }

    void accept(Job job) {
        std::string host = hostOf(job.request.url);
        // A host has jobs waiting only while all its connections are in use, so a new job cannot
        // overtake an older one. The waiting limit counts the jobs of all hosts together.
        if (activeByHost[host] < kMaxConnectionsPerHost) {
            start(job, host);
        } else if (waitingCount >= maxWaiting) {
            finish({job.id, false, 0, {},
                    "too many requests waiting: " + std::to_string(waitingCount) + " already wait for a connection"});
        } else {
            waiting[host].push_back(std::move(job));
            ++waitingCount;
        }
    }

    void startWaiting(const std::string& host) {
        auto queue = waiting.find(host);
        // A start that fails leaves the host's count unchanged, so the loop goes on to the next
        // job; otherwise the queue could be left with no transfer whose end would restart it.
        while (queue != waiting.end() && !queue->second.empty() && activeByHost[host] < kMaxConnectionsPerHost) {
            Job job = std::move(queue->second.front());
            queue->second.pop_front();
            --waitingCount;
            start(job, host);
        }
        if (queue != waiting.end() && queue->second.empty()) waiting.erase(queue);
    }

    void start(Job& job, const std::string& host) {
        auto transfer = std::make_unique<Transfer>();
        transfer->id = job.id;
        transfer->host = host;
        transfer->secret = job.request.secret;
        transfer->easy = curl_easy_init();
        if (!transfer->easy) {
            finish({job.id, false, 0, {}, "could not start the transfer"});
            return;
        }
        configure(*transfer, job.request);
        CURL* easy = transfer->easy;
        if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
            finish({job.id, false, 0, {}, "could not start the transfer"});
            return;
        }
        // Moving the pointer leaves the Transfer where it is, so the addresses curl holds stay
        // valid. The count rises only after curl has taken the handle, so a failed start uses up
        // no connection.
        transfers.emplace(easy, std::move(transfer));
        ++activeByHost[host];
    }

    static void configure(Transfer& transfer, const WebRequest& request) {
        CURL* easy = transfer.easy;
        // curl copies string options such as this one, so the request may go after this call. The
        // error buffer, the write target and the header list are kept by address and live in the
        // Transfer.
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Keeps curl from using signals for timeouts, which would not suit a transfer off the main
        // thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are limited separately, so that a server cannot send the transfer on to
        // another scheme.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMilliseconds(request.timeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Kestravel/0.1");

        const std::string& method = request.method;
        // A GET with a body takes the last branch instead, because HTTPGET would drop the body.
        if (method == "GET" && request.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            // Even an empty body goes out with its length, or a server may wait for a PUT's body.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            // The size must be set before this call, which copies the body; without it curl would
            // stop at the first zero byte.
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        for (const std::string& header : request.headers) transfer.headers = curl_slist_append(transfer.headers, header.c_str());
        if (transfer.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    }

    void collectFinished() {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Handle and code are copied out first because removing the handle makes message
            // invalid.
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, easy);
            // Extracting keeps the Transfer and its handle alive until the end of this round, as
            // the code below still reads both.
            auto node = transfers.extract(easy);
            if (node.empty()) continue;
            Transfer& transfer = *node.mapped();
            // The connection is given back before startWaiting, which would otherwise find the
            // host still full.
            if (--activeByHost[transfer.host] == 0) activeByHost.erase(transfer.host);
            startWaiting(transfer.host);

            Result result;
            result.id = transfer.id;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
            // ok means that the exchange was completed, not that the server agreed: a 404 reply
            // arrives with ok true and status 404.
            if (code == CURLE_OK) {
                result.ok = true;
                result.body = std::move(transfer.body);
            } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
                result.error = "reply larger than " + std::to_string(kMaxBodyBytes) + " bytes";
            } else {
                result.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
                // curl's message can quote parts of the url, so the secret is replaced here too.
                result.error = redactUrl(result.error, transfer.secret);
            }
            finish(std::move(result));
        }
    }
};

WebClient::WebClient(size_t maxWaitingRequests) : worker_(std::make_unique<Worker>(maxWaitingRequests)) {}

WebClient::~WebClient() {
    // The worker is joined first, so nothing runs beside the loop. Requests that finished but were
    // never pumped also end as cancelled, and no callback is called for any of them.
    worker_.reset();
    for (auto& [id, pending] : pending_) {
        WebResponse& response = *pending.response;
        response.ok = false;
        response.error = "cancelled";
        response.done = true;
        Log::info(pending.line + " -> cancelled");
    }
}

std::shared_ptr<const WebResponse> WebClient::send(WebRequest request, std::function<void(const WebResponse&)> onDone) {
    uint64_t id = nextId_++;
    auto response = std::make_shared<WebResponse>();
    // Built before the request is moved into the job, and kept for the log line about the outcome.
    std::string line = describe(request);
    pending_.emplace(id, Pending{response, std::move(onDone), line});
    Log::info(line + " sent");

    std::string fault;
    if (!isMethodToken(request.method)) fault = "invalid method \"" + oneLine(request.method) + "\"";
    for (const std::string& header : request.headers)
        if (fault.empty() && !isHeaderLine(header)) fault = "header with a line break";
    if (fault.empty())
        worker_->submit({id, std::move(request)});
    else
        worker_->finish({id, false, 0, {}, fault});  // still completes in pump(), like any other failure
    return response;
}

void WebClient::pump() {
    for (Result& result : worker_->takeResults()) {
        auto it = pending_.find(result.id);
        if (it == pending_.end()) continue;
        // Taken out of pending_ before the callback runs, so that onDone may call send, which adds
        // to the map. A result filed meanwhile waits for the next pump.
        Pending finished = std::move(it->second);
        pending_.erase(it);

        WebResponse& response = *finished.response;
        response.ok = result.ok;
        response.status = result.status;
        response.body = std::move(result.body);
        response.error = std::move(result.error);
        response.done = true;
        if (response.ok)
            Log::info(finished.line + " -> " + std::to_string(response.status));
        else
            Log::warn(finished.line + " -> failed: " + oneLine(response.error));
        if (finished.onDone) finished.onDone(response);
    }
}

std::string redactUrl(const std::string& url, const std::string& secret) {
    // An empty secret would be found at every position without moving on, and the loop would never
    // end.
    if (secret.empty()) return url;
    std::string out;
    size_t from = 0;
    // Each match is replaced and the search resumes behind it: with secret "KEY", "a=KEY&b=KEY"
    // matches at 2 and 8 and gives "a=***&b=***".
    for (size_t at; (at = url.find(secret, from)) != std::string::npos; from = at + secret.size()) out.append(url, from, at - from).append("***");
    return out.append(url, from, std::string::npos);
}

}  // namespace kestravel
