// A small HTTP server on an ephemeral loopback port, for tests of the HTTP
// client and of what talks to a server. Handles one connection at a time on
// its own thread.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test {

// Accepts a connection, reads one request, records it, then answers through the handler, with the
// fixed reply, or not at all. The constructors open the listening socket and start the thread, so
// port() and url() can be used as soon as the object exists. run() takes a connection through
// waitReadable, readRequest and the answer; it serves one request per connection, then closes it
// or parks it in _held. The caller's thread and the server thread share _received under _mutex,
// while the atomic _stop ends the waits at destruction.
class LoopbackServer {
public:
    enum class Mode {
        Reply,   // answers every request with the status and body given
        Silent,  // reads the request and never answers
    };

    struct Received {
        std::string method, path;
        std::vector<std::pair<std::string, std::string>> headers;  // in order received
        std::string body;
    };

    // Answers a request itself on the server's thread: writes what it likes
    // to the connection (sendAll) and returns true to keep it open, unanswered
    // or half answered, until the server goes (false: it is closed). It
    // should return soon once stopping() is true.
    using Handler = std::function<bool(int fd, const Received& request)>;

    explicit LoopbackServer(Mode mode, std::string body = "", int status = 200)
        : _mode(mode), _body(std::move(body)), _status(status) {
        start();
    }

    explicit LoopbackServer(Handler handler) : _mode(Mode::Reply), _status(200), _handler(std::move(handler)) {
        start();
    }

    // The join must come before the closes: until the thread has ended, run() still polls _listen
    // and appends to _held without a lock. A handler that does not return blocks the destructor
    // here.
    ~LoopbackServer() {
        _stop = true;
        _thread.join();
        for (int fd : _held) ::close(fd);
        ::close(_listen);
    }

    int port() const { return _port; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    // Returns a copy made under the lock, so a test can walk it while the server thread goes on
    // adding requests.
    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }

    bool stopping() const { return _stop; }

    // Writes all of `bytes`; false when the peer has gone.
    static bool sendAll(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // send() may take only part of the bytes, so the loop resumes at `sent`. Without
            // MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and by default end the
            // whole test process.
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // A loopback port with nothing listening on it.
    static int closedPort() {
        int port = 0;
        int fd = listenOn(0, port);
        ::close(fd);
        return port;
    }

private:
    void start() {
        _listen = listenOn(0, _port);
        // Started last, since run() polls _listen at once.
        _thread = std::thread([this] { run(); });
    }

    static int listenOn(int wanted, int& port) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(wanted));
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0)
            throw std::runtime_error("cannot listen on loopback");
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        // With `wanted` 0 the kernel picks the port during bind, so the real number has to be read
        // back from the socket.
        port = ntohs(addr.sin_port);
        return fd;
    }

    bool waitReadable(int fd) {
        while (!_stop) {
            pollfd p{fd, POLLIN, 0};
            // The 10 ms timeout makes the loop look at _stop again while nothing arrives. A hangup
            // also counts as readable; the recv that follows then reports it.
            if (::poll(&p, 1, 10) > 0) return true;
        }
        return false;
    }

    void run() {
        while (waitReadable(_listen)) {
            int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            Received r;
            if (!readRequest(fd, r)) {
                ::close(fd);
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(_mutex);
                // Recorded before the answer goes out, so a client that has its reply finds the
                // request in received().
                _received.push_back(r);
            }
            bool hold = _mode == Mode::Silent;
            if (_handler) {
                // The handler's result replaces the mode's choice; a held descriptor stays open
                // until the destructor closes it.
                hold = _handler(fd, r);
            } else if (!hold) {
                sendAll(fd, "HTTP/1.1 " + std::to_string(_status) + " Status\r\nContent-Length: " +
                                std::to_string(_body.size()) + "\r\nConnection: close\r\n\r\n" + _body);
            }
            if (hold)
                _held.push_back(fd);
            else
                ::close(fd);
        }
    }

    bool readRequest(int fd, Received& r) {
        std::string buf;
        char chunk[65536];
        size_t headEnd;
        // The headers may arrive in several pieces, so the search covers all that was gathered so
        // far.
        while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos) {
            if (!waitReadable(fd)) return false;
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buf.append(chunk, static_cast<size_t>(n));
        }
        std::string head = buf.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        size_t sp1 = requestLine.find(' '), sp2 = requestLine.rfind(' ');
        r.method = requestLine.substr(0, sp1);
        // For "POST /a HTTP/1.1" the spaces are at 4 and 7, so the path is the 2 characters from
        // 5: "/a".
        r.path = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t contentLength = 0;
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t e = head.find("\r\n", pos);
            if (e == std::string::npos) e = head.size();
            std::string line = head.substr(pos, e - pos);
            size_t colon = line.find(':');
            std::string name = line.substr(0, colon);
            std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
            while (!value.empty() && value[0] == ' ') value.erase(0, 1);
            if (strcasecmp(name.c_str(), "Content-Length") == 0) contentLength = std::stoul(value);
            r.headers.emplace_back(name, value);
            pos = e + 2;
        }
        // The last recv may have read past the blank line; those bytes already belong to the body.
        r.body = buf.substr(headEnd + 4);
        while (r.body.size() < contentLength) {
            if (!waitReadable(fd)) return false;
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            r.body.append(chunk, static_cast<size_t>(n));
        }
        return true;
    }

    Mode _mode;
    std::string _body;
    int _status;
    Handler _handler;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    std::vector<int> _held;
    mutable std::mutex _mutex;
    std::vector<Received> _received;
};

}  // namespace test
