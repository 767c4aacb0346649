// A local game server for the tests, on a free loopback port: it speaks the
// login and ranking exchanges, checks every request as the game must send
// it (POST, the servlet path, the members in order, every value a text, the
// compact form, the password it was given, no added headers), records them
// and answers in the mode set. A request that fails the check is refused
// with HTTP 403 and {"error":"refused"}.
//
// Modes: Normal (the reply object followed by one extra byte, "\n", as the
// server sends it), Exact (the object alone), Silent (reads the request,
// never answers), Trickle (the headers, then the body one byte per
// interval), Http500. A body set with setBody replaces the reply of both
// exchanges with exactly those bytes (hostile replies), with the status
// given. For a refused
// connection use refusedAddress().
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LoopbackServer.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace test {

class LocalGameServer {
public:
    enum class Mode { Normal, Exact, Silent, Trickle, Http500 };

    static constexpr const char* kLoginPath = "/FendixHttpServer/LoginServlet";
    static constexpr const char* kRankingPath = "/FendixHttpServer/RankingServlet";

    // One request as received.
    struct Exchange {
        std::string path, body;
        std::vector<std::pair<std::string, std::string>> headers;
        // The members in order, when every value is a text.
        std::vector<std::pair<std::string, std::string>> members;
        // What the check found wrong; empty for a request as it must be.
        std::vector<std::string> problems;

        bool isLogin() const { return path == kLoginPath; }
        bool isRanking() const { return path == kRankingPath; }
        std::string member(const std::string& name) const {
            for (const auto& m : members)
                if (m.first == name) return m.second;
            return "<absent>";
        }
    };

    explicit LocalGameServer(std::string password, Mode mode = Mode::Normal)
        : _password(std::move(password)), _mode(mode),
          _server([this](int fd, const LoopbackServer::Received& r) { return answer(fd, r); }) {}

    int port() const { return _server.port(); }
    // HOST:PORT for --server.
    std::string address() const { return "127.0.0.1:" + std::to_string(port()); }
    // A loopback address where nothing listens (the connection is refused).
    static std::string refusedAddress() { return "127.0.0.1:" + std::to_string(LoopbackServer::closedPort()); }

    void setMode(Mode mode) { locked([&] { _mode = mode; }); }
    // The "id" of the login reply (default "1").
    void setLoginId(const std::string& id) { locked([&] { _loginId = id; }); }
    // The ranking reply object; empty (the default) builds one from the
    // request: rank 4 for the player and four entries, the fourth the player.
    void setRankingObject(const std::string& json) { locked([&] { _rankingObject = json; }); }
    // Exactly these bytes as the body of every reply, with HTTP `status`.
    void setBody(const std::string& bytes, int status = 200) {
        locked([&] {
            _body = bytes;
            _fixedBody = true;
            _fixedStatus = status;
        });
    }
    void setTrickleInterval(std::chrono::milliseconds interval) { locked([&] { _trickle = interval; }); }

    std::vector<Exchange> exchanges() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _exchanges;
    }

    // The default ranking object for a request of the player `installUUID`.
    static std::string defaultRanking(const Exchange& request) {
        rapidjson::StringBuffer b;
        rapidjson::Writer<rapidjson::StringBuffer> w(b);
        auto entry = [&w](int rank, const std::string& head, const std::string& name, const std::string& score,
                          const std::string& id) {
            w.StartObject();
            w.Key("ranking");
            w.Int(rank);
            w.Key("headNum");
            w.String(head.c_str());
            w.Key("nickName");
            w.String(name.c_str());
            w.Key("topScore");
            w.String(score.c_str());
            w.Key("installUUID");
            w.String(id.c_str());
            w.EndObject();
        };
        w.StartObject();
        w.Key("ranking");
        w.Int(4);
        for (const char* name : {"headNum", "nickName", "topScore", "installUUID"}) {
            w.Key(name);
            w.String(request.member(name).c_str());
        }
        w.Key("jsonArray");
        w.StartArray();
        entry(1, "3", "alpha", "90000", "u-alpha");
        entry(2, "7", "beta", "70000", "u-beta");
        entry(3, "12", "gamma", "50000", "u-gamma");
        entry(4, request.member("headNum"), request.member("nickName"), request.member("topScore"),
              request.member("installUUID"));
        w.EndArray();
        w.EndObject();
        return b.GetString();
    }

private:
    template <class F>
    void locked(F f) {
        std::lock_guard<std::mutex> lock(_mutex);
        f();
    }

    static bool isDecimal(const std::string& s) {
        if (s.empty()) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    }

    Exchange check(const LoopbackServer::Received& r) const {
        Exchange e;
        e.path = r.path;
        e.body = r.body;
        e.headers = r.headers;
        if (r.method != "POST") e.problems.push_back("method " + r.method);
        std::vector<std::string> order;
        if (e.isLogin())
            order = {"password", "installUUID", "gameName", "deviceInf", "platformNum", "version"};
        else if (e.isRanking())
            order = {"password", "installUUID", "nickName", "gameName", "deviceInf",
                     "platformNum", "version", "topScore", "headNum"};
        else
            e.problems.push_back("path " + r.path);
        for (const auto& h : r.headers)
            if (h.first != "Host" && h.first != "Accept" && h.first != "Content-Length" && h.first != "Content-Type")
                e.problems.push_back("header " + h.first);

        rapidjson::Document doc;
        doc.Parse(r.body.data(), r.body.size());
        if (doc.HasParseError() || !doc.IsObject()) {
            e.problems.push_back("not a JSON object");
            return e;
        }
        rapidjson::StringBuffer compact;
        rapidjson::Writer<rapidjson::StringBuffer> w(compact);
        doc.Accept(w);
        if (std::string(compact.GetString(), compact.GetSize()) != r.body) e.problems.push_back("not compact");
        for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
            std::string name(it->name.GetString(), it->name.GetStringLength());
            if (!it->value.IsString()) {
                e.problems.push_back(name + " is not a text");
                continue;
            }
            e.members.emplace_back(name, std::string(it->value.GetString(), it->value.GetStringLength()));
        }
        std::vector<std::string> names;
        for (const auto& m : e.members) names.push_back(m.first);
        if (!order.empty() && names != order) e.problems.push_back("members not in order");
        if (e.member("password") != _password) e.problems.push_back("wrong password");
        if (e.member("gameName") != "qelmarsu" || e.member("platformNum") != "zq" || e.member("version") != "3.0")
            e.problems.push_back("fixed members");
        if (e.isRanking()) {
            if (e.member("nickName") != e.member("deviceInf")) e.problems.push_back("nickName is not deviceInf");
            if (!isDecimal(e.member("topScore"))) e.problems.push_back("topScore");
            std::string head = e.member("headNum");
            if (!isDecimal(head) || head.size() > 2 || std::stoi(head) < 1 || std::stoi(head) > 18)
                e.problems.push_back("headNum");
        }
        return e;
    }

    static std::string head(int status, std::size_t length) {
        return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(length) +
               "\r\nConnection: close\r\n\r\n";
    }

    bool answer(int fd, const LoopbackServer::Received& r) {
        Exchange e = check(r);
        Mode mode;
        std::string body;
        std::chrono::milliseconds trickle;
        bool fixed;
        int fixedStatus;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _exchanges.push_back(e);
            mode = _mode;
            trickle = _trickle;
            fixed = _fixedBody;
            fixedStatus = _fixedStatus;
            if (fixed) {
                body = _body;
            } else if (e.isLogin()) {
                body = "{\"id\":\"" + _loginId + "\"}";
            } else {
                body = _rankingObject.empty() ? defaultRanking(e) : _rankingObject;
            }
        }
        if (mode == Mode::Silent) return true;
        if (!e.problems.empty()) {
            const std::string refused = "{\"error\":\"refused\"}\n";
            LoopbackServer::sendAll(fd, head(403, refused.size()) + refused);
            return false;
        }
        if (fixed) {
            LoopbackServer::sendAll(fd, head(fixedStatus, body.size()) + body);
            return false;
        }
        switch (mode) {
            case Mode::Exact: break;
            case Mode::Http500: body = "<html>Internal Server Error</html>"; [[fallthrough]];
            case Mode::Normal:
            case Mode::Trickle: body += "\n"; break;
            case Mode::Silent: break;
        }
        if (mode == Mode::Http500) {
            LoopbackServer::sendAll(fd, head(500, body.size()) + body);
            return false;
        }
        if (mode != Mode::Trickle) {
            LoopbackServer::sendAll(fd, head(200, body.size()) + body);
            return false;
        }
        // Leading blanks keep the body coming well past any deadline.
        body = std::string(16, ' ') + body;
        if (!LoopbackServer::sendAll(fd, head(200, body.size()))) return false;
        for (char c : body) {
            auto until = std::chrono::steady_clock::now() + trickle;
            while (std::chrono::steady_clock::now() < until) {
                if (_server.stopping()) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!LoopbackServer::sendAll(fd, std::string(1, c))) return false;
        }
        return false;
    }

    const std::string _password;
    mutable std::mutex _mutex;
    Mode _mode;
    std::string _loginId = "1";
    std::string _rankingObject;
    std::string _body;
    bool _fixedBody = false;
    int _fixedStatus = 200;
    std::chrono::milliseconds _trickle{2000};
    std::vector<Exchange> _exchanges;
    LoopbackServer _server;  // last: its thread stops before the rest goes
};

}  // namespace test
