// The text table "ChineseWords.xml", read from a file as the screens read
// it: any file content gives each lookup a text or "".
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ChineseRead.h"
#include "FuzzSupport.h"
#include "base/FileUtils.h"

namespace {

// Keys the screens look up.
const char* const kKeys[] = {
    "shiyongjineng", "xiangxi", "yingxiongliebiao", "quxiao", "genhuanyingxiong", "dakai",
    "xiaomie", "haidengyixia", "shengli", "maoxiankaishi", "bushu", "quvenkayingdao1",
    "quvenkayingdao2", "dianjishangshengyiceng", "dianjigongji", "daji", "jingyan", "quvenka",
    "xinchengjiu", "rankinglock", "rankingnettip1", "rankingnettip2", "nickme",
    "rankinghighestscore",
};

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
    // Every lookup reads the whole file: two per input keep the runs quick,
    // a different game key each time.
    ChineseRead* words = ChineseRead::getInstance();
    (void)words->ChineseWord("quxiao");
    (void)words->ChineseWord(kKeys[size % (sizeof kKeys / sizeof kKeys[0])]);
    return 0;
}
