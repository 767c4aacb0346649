#include "platform/HostConfig.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace eng {

HostConfig& HostConfig::shared() {
    // Never deleted, so the reference stays valid until the process ends.
    static HostConfig* config = new HostConfig();
    return *config;
}

std::string HostConfig::serverUrl(const std::string& path) const {
    bool v6 = serverHost.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + serverHost + "]" : serverHost) + ":" + std::to_string(serverPort) + path;
}

std::string absolutePath(const std::string& path) {
    // An empty path stays empty, so an option that was not given can still be told from one that
    // was.
    if (path.empty() || path[0] == '/') return path;
    char buf[4096];
    // If the working directory cannot be read, or does not fit the buffer, the path stays
    // relative.
    if (!::getcwd(buf, sizeof buf)) return path;
    std::string cwd = buf;
    // In the root directory getcwd already ends with a slash, and a second one is avoided.
    if (cwd.back() != '/') cwd += '/';
    return cwd + path;
}

namespace {

bool parseInteger(const std::string& text, long long lo, long long hi, long long& out) {
    // strtoll would accept a leading space or plus sign, so both are turned away first. A minus
    // sign passes and is left to the range check.
    if (text.empty() || text[0] == '+' || text[0] == ' ') return false;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would make
    // a good number look too large.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // The whole text must have been used: "12x" stops at the x, and a lone "-" stops at its start,
    // so both fail. `out` is left untouched on failure.
    if (*end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Reads HOST, HOST:PORT, a bare IPv6 address, or [IPv6] with an optional port. `port` keeps its
// earlier value when the text names none, which is how the default survives. `host` may already be
// overwritten when false is returned.
bool parseServer(const std::string& text, std::string& host, int& port) {
    std::string portText;
    if (!text.empty() && text[0] == '[') {
        size_t close = text.find(']');
        if (close == std::string::npos) return false;
        host = text.substr(1, close - 1);
        // For "[::1]:9000" the bracket closes at index 4, so the host is "::1" and the port text
        // "9000". Anything but a colon after the bracket is an error.
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') return false;
            portText = text.substr(close + 2);
            if (portText.empty()) return false;
        }
    } else {
        size_t colon = text.find(':');
        // With two or more colons there is no telling where a port would begin, so the whole text
        // is taken as the address; a port then needs the bracketed form.
        if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
            host = text;  // a bare IPv6 address
        } else {
            // Without a colon `colon` is npos, and substr takes the whole text.
            host = text.substr(0, colon);
            if (colon != std::string::npos) {
                portText = text.substr(colon + 1);
                if (portText.empty()) return false;
            }
        }
    }
    if (host.empty()) return false;
    // The host is pasted into a URL, where these characters would end the host part or change its
    // meaning.
    for (char c : host)
        if (c == '/' || c == '?' || c == '#' || c == '@' || c == ' ' || static_cast<unsigned char>(c) < 0x20)
            return false;
    if (!portText.empty()) {
        long long p;
        if (!parseInteger(portText, 1, 65535, p)) return false;
        port = static_cast<int>(p);
    }
    return true;
}

}  // namespace

bool parseHostArguments(const std::vector<std::string>& args, HostConfig& out, std::string& error) {
    auto fail = [&error](const std::string& message) {
        error = message;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& opt = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = opt + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (opt == "--help" || opt == "-h") {
            out.help = true;
        } else if (opt == "--demo") {
            out.demo = true;
        } else if (opt == "--headless") {
            out.headless = true;
        } else if (opt == "--data-dir") {
            if (!value(out.dataDir)) return false;
            if (out.dataDir.empty()) return fail("--data-dir needs a directory");
        } else if (opt == "--assets") {
            if (!value(out.assetsDir)) return false;
            if (out.assetsDir.empty()) return fail("--assets needs a directory");
        } else if (opt == "--frames") {
            if (!value(v)) return false;
            if (!parseInteger(v, 0, 1LL << 40, out.frames))
                return fail("--frames needs a whole number of frames, not \"" + v + "\"");
        } else if (opt == "--draw-every") {
            if (!value(v)) return false;
            if (!parseInteger(v, 1, 1LL << 40, out.drawEvery))
                return fail("--draw-every needs a whole number of frames from 1, not \"" + v + "\"");
        } else if (opt == "--touch-script") {
            if (!value(out.touchScript)) return false;
            if (out.touchScript.empty()) return fail("--touch-script needs a file");
        } else if (opt == "--screenshot") {
            if (!value(v)) return false;
            size_t colon = v.find(':');
            long long frame = -1;
            if (colon == std::string::npos || colon + 1 >= v.size() ||
                !parseInteger(v.substr(0, colon), 0, 1LL << 40, frame))
                return fail("--screenshot needs FRAME:FILE, not \"" + v + "\"");
            out.screenshots.emplace_back(frame, v.substr(colon + 1));
        } else if (opt == "--server") {
            if (!value(v)) return false;
            if (!parseServer(v, out.serverHost, out.serverPort))
                return fail("--server needs HOST or HOST:PORT, not \"" + v + "\"");
        } else if (opt == "--server-password-file") {
            if (!value(out.serverPasswordFile)) return false;
            if (out.serverPasswordFile.empty()) return fail("--server-password-file needs a file");
        } else if (opt == "--log") {
            if (!value(out.logFile)) return false;
            if (out.logFile.empty()) return fail("--log needs a file");
        } else if (opt == "--frame-times") {
            if (!value(out.frameTimesFile)) return false;
            if (out.frameTimesFile.empty()) return fail("--frame-times needs a file");
        } else {
            // Only the name: a value given as --name=value may be a secret.
            error = "unknown option \"" + opt.substr(0, opt.find('=')) + "\"";
            return false;
        }
    }
    for (std::string* p : {&out.dataDir, &out.assetsDir, &out.touchScript, &out.serverPasswordFile, &out.logFile,
                           &out.frameTimesFile})
        *p = absolutePath(*p);
    for (auto& shot : out.screenshots) shot.second = absolutePath(shot.second);
    return true;
}

bool loadServerPassword(HostConfig& config, std::string& error) {
    config.serverPassword.clear();
    if (config.serverPasswordFile.empty()) {
        const char* env = std::getenv(kServerPasswordVariable);
        if (env) config.serverPassword = env;
        return true;
    }
    std::FILE* f = std::fopen(config.serverPasswordFile.c_str(), "rb");
    if (!f) {
        error = "cannot read the server password file " + config.serverPasswordFile;
        return false;
    }
    // The line is read up to its end, but no further than one byte past the
    // longest line and its \r: a file without a line end (/dev/zero) is
    // refused at once, not read for ever.
    std::string line;
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
        line.push_back(static_cast<char>(c));
        if (line.size() > kServerPasswordLineBytes + 1) break;
    }
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        error = "cannot read the server password file " + config.serverPasswordFile;
        return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kServerPasswordLineBytes) {
        error = "the first line of the server password file " + config.serverPasswordFile + " is longer than " +
                std::to_string(kServerPasswordLineBytes) + " bytes";
        return false;
    }
    config.serverPassword = std::move(line);
    return true;
}

std::string hostUsage() {
    return "usage: torvane [options]\n"
           "  --data-dir DIR           keep the database, settings and pictures in DIR\n"
           "                           (default $XDG_DATA_HOME/torvane, ~/.local/share/torvane)\n"
           "  --assets DIR             read assets from DIR (default: the build's Resources)\n"
           "  --headless               run without a window on a fixed 1/60 s step\n"
           "  --frames N               exit after N frames\n"
           "  --draw-every N           headless: draw only every Nth frame (and the --screenshot\n"
           "                           frames); the others run the game without drawing it\n"
           "  --touch-script FILE      play input from FILE, lines of\n"
           "                             FRAME down X Y | FRAME move X Y | FRAME up X Y | FRAME key CODE\n"
           "                           in design coordinates (1080 x 1920, origin bottom-left)\n"
           "  --screenshot FRAME:FILE  save the picture of frame FRAME to FILE (.jpg: JPEG,\n"
           "                           else PNG); may be given more than once\n"
           "  --server HOST[:PORT]     game server (default 127.0.0.1:8080)\n"
           "  --server-password-file FILE\n"
           "                           read the game server's access password from the first\n"
           "                           line of FILE (else from $TORVANE_SERVER_PASSWORD)\n"
           "  --log FILE               write the log to FILE instead of stderr\n"
           "  --frame-times FILE       write each frame's time to FILE: the frame, its\n"
           "                           milliseconds and the running screen, a line each\n"
           "  --demo                   show the engine's demonstration scene instead of the game\n"
           "  --help                   show this text\n";
}

}  // namespace eng
