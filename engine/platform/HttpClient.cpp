/*
 * Runs HTTP exchanges one at a time on a worker thread and hands each result back to the main
 * thread. A sent request becomes a Job holding copies of its settings; the worker takes jobs from
 * the front of the queue, fills in their results with libcurl and posts a Delivery that builds the
 * response and calls the callback. The mutex guards the queue, the stop flag and the handle of the
 * running transfer, while the cancel flag is atomic so the transfer loop can read it without
 * locking. Request references are taken and given back outside the worker loop, so a Job carries
 * its request pointer through the worker untouched.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "base/Log.h"
#include "base/MainThreadQueue.h"

namespace eng {

// ---- request and response -----------------------------------------------------

HttpRequest::~HttpRequest() { safeRelease(_target); }

void HttpRequest::setResponseCallback(Ref* target, HttpResponseCallback callback) {
    safeAssign(_target, target);
    _callback = std::move(callback);
}

// The response keeps its own reference, so the callback can reach the request through it for as
// long as the response lives.
HttpResponse::HttpResponse(HttpRequest* request) : _request(request) {
    if (_request) _request->retain();
}

HttpResponse::~HttpResponse() { safeRelease(_request); }

// ---- client -------------------------------------------------------------------

// What the worker needs, copied on the main thread at send time so the
// worker never touches reference counts. `request` is the client's
// reference, released on the main thread.
struct HttpClient::Job {
    Job(HttpRequest* r, int connectMs, int readMs, std::size_t maxSize)
        : request(r), url(r->getUrl()), type(r->getRequestType()), body(r->getRequestData()),
          connectTimeoutMs(connectMs), readTimeoutMs(readMs), maxResponseSize(maxSize) {}
    HttpRequest* request;
    std::string url;
    HttpRequest::Type type;
    std::vector<char> body;
    int connectTimeoutMs;
    int readTimeoutMs;
    std::size_t maxResponseSize;
    // Results.
    bool succeed = false;
    long code = 0;
    std::string error;
    std::vector<char> data;
    std::vector<char> header;
};

namespace {

HttpClient* sharedClient = nullptr;

using Clock = std::chrono::steady_clock;

// State shared by the libcurl callbacks and the loop in perform. Both run on the worker thread, so
// it needs no lock. The pointers lead into the Job, which outlives the transfer.
struct Transfer {
    std::vector<char>* data;
    std::vector<char>* header;
    Clock::time_point lastActivity;
    std::size_t maxSize;
    bool tooLarge = false;
};

// Appends a piece of the reply; past the cap, returns false (and the
// callback then returns 0, which makes libcurl stop the transfer).
bool append(Transfer* t, std::vector<char>* into, const char* ptr, std::size_t n) {
    t->lastActivity = Clock::now();
    // Compares with the room left instead of adding sizes, and the min keeps the unsigned
    // subtraction from wrapping. With a cap of 10 and 8 bytes stored, a piece of 2 fits exactly
    // and a piece of 3 is refused whole.
    if (n > t->maxSize - std::min(t->maxSize, into->size())) {
        t->tooLarge = true;
        return false;
    }
    into->insert(into->end(), ptr, ptr + n);
    return true;
}

size_t onBody(char* ptr, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    return append(t, t->data, ptr, size * n) ? size * n : 0;
}

size_t onHeader(char* ptr, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    return append(t, t->header, ptr, size * n) ? size * n : 0;
}

// Delivers one finished job on the main thread; if the queue drops the work
// instead, the references are still given back (also on the main thread).
struct Delivery {
    Delivery(HttpClient* c, HttpClient::Job* j) : client(c), job(j) {}
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    ~Delivery();
    HttpClient* client;
    HttpClient::Job* job;
    void run();
};

}  // namespace

HttpClient* HttpClient::getInstance() {
    if (!sharedClient) sharedClient = new HttpClient();
    return sharedClient;
}

// The delete joins the worker before the pointer is cleared. Deliveries still queued then find a
// different shared client and pass null to their callbacks; a later getInstance creates a new
// client.
void HttpClient::destroyInstance() {
    delete sharedClient;
    sharedClient = nullptr;
}

HttpClient::HttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    auto* job = new Job(request, _connectTimeoutMs, _readTimeoutMs, _maxResponseSize);
    std::lock_guard<std::mutex> lock(_mutex);
    _jobs.push_back(job);
    // No worker exists before the first send or after a shutdown, which leaves both flags true, so
    // they are reset before the thread starts. The new thread blocks on the mutex until this
    // function returns, and by then the job is queued.
    if (!_worker.joinable()) {
        _stopping = false;
        _cancel = false;
        _worker = std::thread(&HttpClient::workerLoop, this);
    }
    _wake.notify_one();
}

void HttpClient::shutdown() {
    std::deque<Job*> dropped;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        // Set under the same lock that perform uses to clear _activeMulti before freeing the
        // handle, so the wake-up below never reaches a freed handle.
        _cancel = true;
        // A transfer waiting for data hears of it at once, not at its next poll.
        if (_activeMulti) curl_multi_wakeup(static_cast<CURLM*>(_activeMulti));
        dropped.swap(_jobs);
        _wake.notify_all();
    }
    // The lock must be free here: perform takes it again on its way out, so joining while holding
    // it would deadlock.
    if (_worker.joinable()) _worker.join();
    for (Job* job : dropped) {
        job->request->release();
        delete job;
    }
}

void HttpClient::workerLoop() {
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            // Stopping wins over waiting jobs. They stay in the queue for shutdown, which releases
            // their requests itself.
            if (_stopping) return;
            job = _jobs.front();
            _jobs.pop_front();
        }
        perform(*job);
        // Delivery cannot be copied, so a shared pointer lets the posted closure be copied while
        // the job still has a single owner.
        auto delivery = std::make_shared<Delivery>(this, job);
        MainThreadQueue::getInstance()->post([d = std::move(delivery)] { d->run(); });
    }
}

namespace {

void Delivery::run() {
    HttpClient::Job* j = job;
    // Taking the job out first keeps the destructor from releasing the request a second time.
    job = nullptr;
    auto* response = new HttpResponse(j->request);
    response->setSucceed(j->succeed);
    response->setResponseCode(j->code);
    response->setErrorBuffer(std::move(j->error));
    response->setResponseData(std::move(j->data));
    response->setResponseHeader(std::move(j->header));
    // A copy, so the function being run survives even if the callback sets another one on the same
    // request.
    HttpResponseCallback callback = j->request->getCallback();
    // A response that outlived its client (destroyed meanwhile) gets none.
    if (callback) callback(client == sharedClient ? client : nullptr, response);
    response->release();
    j->request->release();
    delete j;
}

Delivery::~Delivery() {
    if (job) {
        job->request->release();
        delete job;
    }
}

}  // namespace

void HttpClient::perform(Job& job) {
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    // The job still goes on to delivery, with succeed false and code 0, so the callback hears of
    // this failure too.
    if (!easy || !multi) {
        job.error = "cannot start a transfer";
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const Clock::time_point started = Clock::now();
    // Widened before adding, so the sum cannot overflow an int. The default limits give 30000 +
    // 60000 = 90000 ms.
    const long long deadlineMs = static_cast<long long>(job.connectTimeoutMs) + job.readTimeoutMs;
    Transfer transfer{&job.data, &job.header, started, job.maxResponseSize};
    // A header name with nothing after the colon tells libcurl to leave that header out. The list
    // is not copied by libcurl, so it is freed only after the handle.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");

    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    // Keeps libcurl from using signals for its time-outs, which do not mix with a transfer on a
    // worker thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (job.type == HttpRequest::Type::POST) {
        // A null body pointer would make libcurl ask a read callback for the data, so an empty
        // body still needs a real address. The body is not copied either; it stays in the Job
        // until the transfer ends. The explicit size lets it contain zero bytes.
        static const char empty[1] = {0};
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.empty() ? empty : job.body.data());
    }
    curl_multi_add_handle(multi, easy);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _activeMulti = multi;
    }

    bool connected = false;
    curl_off_t uploaded = 0;
    std::string ownError;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            ownError = "transfer error";
            break;
        }
        // Leaves before the checks below, so a transfer that has just finished is not reported as
        // cancelled or late.
        if (!running) break;
        // Waits at most 20 ms, which bounds how late the cancel and time-out checks can run on a
        // silent connection.
        curl_multi_poll(multi, nullptr, 0, 20, nullptr);
        if (_cancel) {
            ownError = "cancelled";
            break;
        }
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        if (elapsed.count() > deadlineMs) {
            ownError = "Operation timed out: the exchange took longer than " + std::to_string(deadlineMs) + " ms";
            break;
        }
        curl_off_t connectTime = 0, up = 0;
        long requestSize = 0;
        curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime);
        curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestSize);
        // Connected once the connect phase has a time or the request went out.
        if (!connected && (connectTime > 0 || requestSize > 0)) {
            // The idle clock starts here, so time spent connecting is not counted against the read
            // limit; until then libcurl's connect time-out applies.
            connected = true;
            transfer.lastActivity = Clock::now();
        }
        // Bytes going out count as activity as well, or a long upload with no reply yet would be
        // taken for an idle connection.
        if (up != uploaded) {
            uploaded = up;
            transfer.lastActivity = Clock::now();
        }
        if (connected) {
            auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.lastActivity);
            if (idle.count() > job.readTimeoutMs) {
                ownError = "Operation timed out: no data for " + std::to_string(job.readTimeoutMs) + " ms";
                break;
            }
        }
    }

    // A refused piece makes libcurl report a general write error, so this text is set first and
    // takes its place.
    if (ownError.empty() && transfer.tooLarge)
        ownError = "reply too large: more than " + std::to_string(job.maxResponseSize) + " bytes";
    if (ownError.empty()) {
        CURLcode result = CURLE_OK;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE) result = msg->data.result;
        if (result == CURLE_OK) {
            job.succeed = true;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &job.code);
        } else {
            // The buffer stays empty when libcurl has no detail to give; the general text for the
            // code is used then.
            job.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        }
    } else {
        job.error = ownError;
    }
    // A body cut off midway must not pass for a whole reply, so it is dropped and its memory given
    // up.
    if (!job.succeed) {
        job.code = 0;
        job.data.clear();
        job.data.shrink_to_fit();
    }

    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Must come before the cleanup below, since shutdown wakes whatever handle it finds here.
        _activeMulti = nullptr;
    }
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
}

}  // namespace eng
