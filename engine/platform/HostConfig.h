// The program's settings from its command line, kept where the game can
// read them (the game server's address and access password in particular).
//
//   torvane [--data-dir DIR] [--assets DIR] [--headless] [--frames N]
//           [--draw-every N] [--touch-script FILE] [--screenshot FRAME:FILE]
//           [--server HOST[:PORT]] [--server-password-file FILE]
//           [--log FILE] [--frame-times FILE] [--help]
//
// The server password is never taken on the command line (other users can
// read command lines): it comes from the first line of the file named by
// --server-password-file, or else from the environment variable
// TORVANE_SERVER_PASSWORD. It is never logged, printed or stored.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct HostConfig {
    std::string dataDir;      // writable directory; "" = the default
    std::string assetsDir;    // asset search path; "" = the build's Resources
    bool headless = false;
    long long frames = -1;    // frames to run before exiting; -1 = until closed
    // In a headless run only every drawEvery-th frame is drawn (the first
    // one and the --screenshot frames always are); 1 = every frame.
    long long drawEvery = 1;
    std::string touchScript;  // file of scripted input; "" = none
    // Every --screenshot, in the order given: (frame, file).
    std::vector<std::pair<long long, std::string>> screenshots;
    std::string serverHost = "127.0.0.1";
    int serverPort = 8080;
    std::string serverPasswordFile;  // "" = none; the password then comes from the environment
    std::string serverPassword;      // filled by loadServerPassword; "" = not configured
    std::string logFile;      // "" = stderr
    // File of every frame's time (frame number, milliseconds, the running
    // screen); "" = none.
    std::string frameTimesFile;
    bool help = false;
    bool demo = false;        // run the engine's demonstration scene, not the game

    // "http://HOST:PORT" followed by `path` (IPv6 hosts in brackets).
    std::string serverUrl(const std::string& path) const;

    // The settings of the running program.
    static HostConfig& shared();
};

// Reads the arguments after the program name. Relative paths are made
// absolute against the working directory. On an error returns false with a
// one-line message; "--help" sets `help` and returns true.
bool parseHostArguments(const std::vector<std::string>& args, HostConfig& out, std::string& error);

// The environment variable the server password may come from.
constexpr const char* kServerPasswordVariable = "TORVANE_SERVER_PASSWORD";

// The longest first line of a server password file, without its line end.
constexpr std::size_t kServerPasswordLineBytes = 4096;

// Fills `serverPassword`: the first line of `serverPasswordFile` (without
// its line end) when a file is named, else the environment variable (unset:
// empty). A named file that cannot be read, or whose first line is longer
// than kServerPasswordLineBytes, gives false and a message that names the
// file only.
bool loadServerPassword(HostConfig& config, std::string& error);

// `path` joined to the working directory unless it is absolute.
std::string absolutePath(const std::string& path);

// The --help text.
std::string hostUsage();

}  // namespace eng
