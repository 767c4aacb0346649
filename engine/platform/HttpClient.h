// HTTP requests on a worker thread (libcurl), with each response delivered
// on the main thread through the MainThreadQueue.
//
// Ownership: `send` retains the request until its callback has run; the
// request retains its callback target, so a response is never delivered
// to a destroyed object. The sender may release its own reference right
// after `send`. While the callback runs the request is held by the client
// and by the response: a reference count of 2.
//
// Headers: nothing is added to what libcurl sends itself. A POST carries
// exactly Host, Accept: */*, Content-Length and Content-Type:
// application/x-www-form-urlencoded (libcurl's "Expect: 100-continue" is
// switched off so large bodies go out the same way). No redirects are
// followed.
//
// "Succeeded" means the transfer completed: any HTTP status, 404 and 500
// included, is a success with that response code and its body. A failed
// transfer (refused, unresolvable, timed out, too large, cancelled) has code
// 0, no body and the error text in getErrorBuffer(). Whether the server
// answered the request, a status of 200 to 299, is hasSuccessStatus().
//
// Bounds: besides the connect and read (idle) time-outs, every exchange has
// a deadline of the two added together, so a server that trickles its reply
// cannot hold a transfer open for ever ("timed out"); and a body or header
// block larger than the response cap fails the transfer ("reply too
// large") instead of growing without limit.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Ref.h"

namespace eng {

class HttpClient;
class HttpResponse;

using HttpResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };

    HttpRequest() = default;
    ~HttpRequest() override;

    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    // The body: exactly `length` bytes (no terminator is added).
    void setRequestData(const char* data, std::size_t length) { _data.assign(data, data + length); }
    const std::vector<char>& getRequestData() const { return _data; }
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }

    // The callback runs on the main thread; `target` (may be null) is
    // retained until this request goes away.
    void setResponseCallback(Ref* target, HttpResponseCallback callback);
    Ref* getTarget() const { return _target; }
    const HttpResponseCallback& getCallback() const { return _callback; }

private:
    std::string _url;
    Type _type = Type::GET;
    std::vector<char> _data;
    std::string _tag;
    Ref* _target = nullptr;
    HttpResponseCallback _callback;
};

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return _request; }
    // The transfer completed, whatever its status.
    bool isSucceed() const { return _succeed; }
    long getResponseCode() const { return _responseCode; }
    // The transfer completed with a status of 200 to 299.
    bool hasSuccessStatus() const { return _succeed && _responseCode >= 200 && _responseCode <= 299; }
    const char* getErrorBuffer() const { return _error.c_str(); }
    std::vector<char>* getResponseData() { return &_data; }
    // The raw header lines as received (status line included).
    std::vector<char>* getResponseHeader() { return &_header; }

    void setSucceed(bool v) { _succeed = v; }
    void setResponseCode(long code) { _responseCode = code; }
    void setErrorBuffer(std::string text) { _error = std::move(text); }
    void setResponseData(std::vector<char> data) { _data = std::move(data); }
    void setResponseHeader(std::vector<char> header) { _header = std::move(header); }

private:
    HttpRequest* _request;
    bool _succeed = false;
    long _responseCode = 0;
    std::string _error;
    std::vector<char> _data;
    std::vector<char> _header;
};

class HttpClient {
public:
    static HttpClient* getInstance();
    // Shuts the shared client down and frees it (tests, program end).
    static void destroyInstance();

    // Client-wide, in effect for requests sent afterwards. Connect: the time
    // allowed to establish the connection. Read: the longest wait for data
    // once connected (an idle limit, not a limit on the whole transfer).
    void setTimeoutForConnect(int seconds) { _connectTimeoutMs = seconds * 1000; }
    int getTimeoutForConnect() const { return _connectTimeoutMs / 1000; }
    void setTimeoutForRead(int seconds) { _readTimeoutMs = seconds * 1000; }
    int getTimeoutForRead() const { return _readTimeoutMs / 1000; }
    void setConnectTimeoutMs(int ms) { _connectTimeoutMs = ms; }
    void setReadTimeoutMs(int ms) { _readTimeoutMs = ms; }
    // The whole exchange, from the start of the connect to the last byte.
    int getExchangeDeadlineMs() const { return _connectTimeoutMs + _readTimeoutMs; }

    // The most bytes a response body (and, apart, its header block) may
    // have; 1 MiB unless set. In effect for requests sent afterwards.
    static constexpr std::size_t kDefaultMaxResponseSize = 1024 * 1024;
    void setMaxResponseSize(std::size_t bytes) { _maxResponseSize = bytes; }
    std::size_t getMaxResponseSize() const { return _maxResponseSize; }

    // Queues the request (main thread). Requests run one after another.
    void send(HttpRequest* request);

    // Cancels the running transfer, drops queued requests and stops the
    // worker (main thread). Responses already posted to the main-thread
    // queue are still delivered (or released when the queue is discarded).
    // A later `send` starts a new worker.
    void shutdown();

    struct Job;  // one queued transfer (internal)

private:
    HttpClient();
    ~HttpClient();

    void workerLoop();
    void perform(Job& job);

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job*> _jobs;
    std::thread _worker;
    bool _stopping = false;
    std::atomic<bool> _cancel{false};
    void* _activeMulti = nullptr;  // the running transfer's libcurl multi handle, under _mutex
    int _connectTimeoutMs = 30000;
    int _readTimeoutMs = 60000;
    std::size_t _maxResponseSize = kDefaultMaxResponseSize;
};

}  // namespace eng
