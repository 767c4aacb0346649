// Runs the built torvane program with the given arguments and waits for it.
//
// The program logs in to a game server at every start. Unless the
// arguments name a server (--server), it is pointed at a loopback port where
// nothing listens, so no run reaches a real server; and the server password
// variable of the test's own environment never reaches it: a run gets one
// only through `environment`.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LoopbackServer.h"

extern char** environ;

namespace test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// How often `what` stands in `text`, overlapping ones counted.
inline std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The touch-script lines of a tap at (x, y): down at `frame`, up `hold`
// frames later.
inline std::string tapLines(int frame, int x, int y, int hold = 1) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " down" + at + std::to_string(frame + hold) + " up" + at;
}

struct ProgramRun {
    int status = -1;     // the exit status, -1 when it did not exit normally
    std::string output;  // stdout and stderr
    long peakKilobytes = 0;  // the largest resident set the run had
};

// Starts the program without waiting; stdout and stderr go to `outputFile`.
// `environment` holds "NAME=VALUE" entries added to (or replacing in) the
// test's environment, TORVANE_SERVER_PASSWORD left out.
inline pid_t startProgram(std::vector<std::string> args, const std::string& outputFile,
                          const std::vector<std::string>& environment = {}) {
    if (std::find(args.begin(), args.end(), "--server") == args.end()) {
        args.push_back("--server");
        args.push_back("127.0.0.1:" + std::to_string(LoopbackServer::closedPort()));
    }
    std::string binary = TORVANE_BINARY;
    std::vector<char*> argv{binary.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Built before the fork: the child only calls async-signal-safe functions.
    auto named = [](const std::string& entry, const char* name) {
        std::size_t n = std::strlen(name);
        return entry.compare(0, n, name) == 0 && entry.size() > n && entry[n] == '=';
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = named(entry, "TORVANE_SERVER_PASSWORD");
        for (const auto& add : environment) replaced = replaced || named(entry, add.substr(0, add.find('=')).c_str());
        if (!replaced) env.push_back(entry);
    }
    for (const auto& add : environment) env.push_back(add);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Waits until the output file holds `text`, at most `seconds`; the seconds
// it took, or -1.
inline double waitForOutput(const std::string& outputFile, const std::string& text, double seconds) {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (readFile(outputFile).find(text) != std::string::npos) return took;
        if (took > seconds) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Sends `sig` to a started program and waits for it; its exit status, -1
// when it did not exit normally.
inline int stopProgram(pid_t pid, int sig = SIGTERM) {
    if (::kill(pid, sig) != 0) return -1;
    int wstatus = 0;
    if (::waitpid(pid, &wstatus, 0) != pid) return -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

// Runs the program to its end; the output file is read back into the result.
inline ProgramRun runProgram(std::vector<std::string> args, const std::string& outputFile,
                             const std::vector<std::string>& environment = {}) {
    pid_t pid = startProgram(std::move(args), outputFile, environment);
    ProgramRun r;
    int wstatus = 0;
    struct rusage usage {};
    wait4(pid, &wstatus, 0, &usage);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.output = readFile(outputFile);
    r.peakKilobytes = usage.ru_maxrss;
    return r;
}

}  // namespace test
