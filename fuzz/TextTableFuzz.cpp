// The text table "ChineseWords.xml", read from a file as the screens read
// it: any file content gives each lookup a text or "".
#include <cstdlib>
#include <filesystem>

#include "ChineseRead.h"
#include "FuzzSupport.h"
#include "base/FileUtils.h"

namespace {

// A private directory, the only asset search path, removed at exit (kept
// alive past the static destructors for that).
const std::string& tableDir() {
    static const std::string* dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        auto* pattern = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/torvane-fuzz-words-XXXXXX");
        FUZZ_CHECK(mkdtemp(&(*pattern)[0]) != nullptr);
        eng::FileUtils::getInstance()->setSearchPaths({*pattern + "/"});
        std::atexit([] { std::filesystem::remove_all(tableDir()); });
        return pattern;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::silenceLog();
    const std::string path = tableDir() + "/ChineseWords.xml";
    // Written plainly: the engine's safe write syncs, which would be most of a run.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
    FUZZ_CHECK(std::fclose(f) == 0);
    // Every lookup reads the whole file anew; two keys of the game's (which
    // one makes no difference to the reader) keep the runs quick.
    ChineseRead* words = ChineseRead::getInstance();
    (void)words->ChineseWord("quxiao");
    (void)words->ChineseWord("shengli");
    return 0;
}
