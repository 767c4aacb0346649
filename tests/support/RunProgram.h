// Runs the built torvane program with the given arguments and waits for it.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ProgramRun {
    int status = -1;     // the exit status, -1 when it did not exit normally
    std::string output;  // stdout and stderr
};

// Starts the program without waiting; stdout and stderr go to `outputFile`.
inline pid_t startProgram(std::vector<std::string> args, const std::string& outputFile) {
    std::string binary = TORVANE_BINARY;
    std::vector<char*> argv{binary.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Runs the program to its end; the output file is read back into the result.
inline ProgramRun runProgram(std::vector<std::string> args, const std::string& outputFile) {
    pid_t pid = startProgram(std::move(args), outputFile);
    ProgramRun r;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.output = readFile(outputFile);
    return r;
}

}  // namespace test
