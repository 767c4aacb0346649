// The generated Resources tree: every picture of the manifests at its declared
// size, every asset name the game opens, texture-swap sets, particle lists,
// bitmap fonts, sounds, the font table, and the generator's refusal of bad
// manifests.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both paths are fixed by build macros. File names in the manifests and in the tests are relative
// to kTree, so each is joined to it before a file is opened.
const fs::path kTree = TORVANE_RESOURCES_DIR;
const fs::path kManifests = TORVANE_ASSET_MANIFESTS;

// One picture line of a manifest: the path below the tree, the declared width and height in
// pixels, and the style word. Whatever follows the style on the line (colour, options, caption) is
// not kept.
struct Entry {
    std::string path;
    int w, h;
    std::string style;
};

// Binary mode keeps the bytes as they are, which the wave header checks need. A file that cannot
// be opened gives an empty string, so callers notice it by what they then fail to find in the
// text.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gathers the pictures of every manifest*.txt in the directory. The directory is walked in no set
// order, so a test must not depend on the order of the entries.
std::vector<Entry> manifestEntries() {
    std::vector<Entry> out;
    for (auto& de : fs::directory_iterator(kManifests)) {
        std::string name = de.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (name.rfind("manifest", 0) != 0 || de.path().extension() != ".txt") continue;
        std::istringstream in(readText(de.path()));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream ls(line);
            Entry e;
            // For "main/a.png 10 20 panel #112233 caption with spaces" this takes main/a.png, 10,
            // 20 and panel. A line without these four fields adds no entry; what the generator
            // does with such lines is tested at the end.
            if (ls >> e.path >> e.w >> e.h >> e.style) out.push_back(e);
        }
    }
    return out;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Loads a picture below the tree as four bytes a pixel, in the order red, green, blue, alpha in
// memory whatever the machine's byte order. That is why the tests can read alpha at byte x * 4 +
// 3. The result is null when loading or converting fails, so callers assert it before use.
SurfacePtr loadRgba(const std::string& rel) {
    SDL_Surface* raw = IMG_Load((kTree / rel).string().c_str());
    // The deleter is a plain function pointer with no usable default, so even a null result has to
    // name it.
    if (!raw) return {nullptr, SDL_FreeSurface};
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return {conv, SDL_FreeSurface};
}

// Mean absolute difference per channel (0..255) of two pictures of one size.
double meanDifference(SDL_Surface* a, SDL_Surface* b) {
    // Alpha counts as a channel like the colours. Rows are found through each surface's own pitch
    // because they may be padded. The size is taken from `a` alone, so the caller must have made
    // sure that `b` is the same size.
    double sum = 0;
    for (int y = 0; y < a->h; ++y) {
        const uint8_t* pa = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
        const uint8_t* pb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
        for (int i = 0; i < a->w * 4; ++i) sum += std::abs(int(pa[i]) - int(pb[i]));
    }
    // Pictures that differ by 24 in one channel of every pixel and agree in the other three give
    // 24 / 4 = 6. The cast keeps the product out of int arithmetic.
    return sum / (double(a->w) * a->h * 4);
}

// Every asset name the game code opens, patterns expanded. The database and the
// text table come from their own generators and are not listed here.
std::vector<std::string> codeNamedAssets() {
    // Two tests use this list: one looks for each name in the tree, and the sound test picks out
    // the names under music/ and expects an exact number of them. Adding or removing a sound here
    // means changing that number too.
    std::vector<std::string> v = {
        "MaskTile.png", "achieve/Button_common_rule_1.png", "achieve/Notice_panel_22.png",
        "achieve/Panel_common_2.png", "achieve/Panel_common_33_3.png", "achieve/Panel_common_38.png",
        "achieve/Panel_common_7.png", "achieve/Panel_common_complete.png",
        "animation/addblood.plist", "animation/aperture/thin.png", "animation/debris_blue.plist",
        "animation/debris_boss.plist", "animation/debris_green.plist", "animation/debris_red.plist",
        "animation/debris_yellow.plist", "animation/explosion1.plist", "animation/explosion2.plist",
        "animation/smoke1.plist", "animation/smoke2.plist", "atcLogo.png", "blackLightningMenu.png",
        "blank_piece.png", "bottom/achievebtn.png", "bottom/achievebtn_p.png", "bottom/herobtn.png",
        "bottom/herobtn_p.png", "bottom/mainmenubtn.png", "bottom/mainmenubtn_p.png",
        "bottom/sharebtn.png", "bottom/sharebtn_p.png", "bottom_bar.png", "bottom_bg.png",
        "box0_piece.png", "box1_piece.png", "box2_piece.png", "chessboard_bg.png", "crane_piece.png",
        "crossbom_piece.png", "dart.png", "dart_bar.png", "dart_bar_p.png", "dart_shadow.png",
        "effectSilhouette/crane_shadow.png", "effectSilhouette/fish_shadow.png",
        "effectSilhouette/horse_shadow.png", "effectSilhouette/sword_shadow.png", "fish_piece.png",
        "fonts/arial.ttf", "game_bg.png", "guide/guide_arrow_1.png", "guide/guide_hand_1.png",
        "guide/guide_panel_1.png", "guide/guide_quan_1.png", "help/helpTipPower.png",
        "hero/award_star.png", "hero/box1.png", "hero/box2.png", "hero/box3.png", "hero/choosebg.png",
        "hero/continue_flag.png", "hero/continueword.png", "hero/detail_equipment_bg.png",
        "hero/drop_flag.png", "hero/dropword.png", "hero/equipment1.png", "hero/equipment2.png",
        "hero/equipment3.png", "hero/equipment_bg.png", "hero/fan_talisra.png", "hero/hero1.png",
        "hero/hero11.png", "hero/hero12.png", "hero/hero_bg.png", "hero/hero_deitail.png",
        "hero/herotitle.png", "hero/kemrith_attack.png", "hero/leave.png", "hero/lightning_flag.png",
        "hero/list_herobg.png", "hero/list_heronature.png", "hero/love.png", "hero/namebg.png",
        "hero/newheroword.png", "hero/one_deploy.png", "hero/ostravin_win_sword.png",
        "hero/other_hero.png", "hero/pellagor_arrow.png", "hero/replacebtn.png", "hero/star_flag.png",
        "hero/varnoth_sword.png", "hero/weapon_1.png", "hero/weapon_2.png", "hero/weapon_3.png",
        "hero_Attack_bg.png", "hero_bg.png", "hero_level_bg.png", "highscore_logo.png",
        "horse_piece.png", "level/congratulationword.png", "level/hitQorven.png",
        "level/level_flag_1.png", "level/level_point.png", "level/lightingeffect.png",
        "level/noticeflag.png", "level/noticeword.png", "level/star.png", "level_bg.png",
        "main/box0_piece.png", "main/box1_piece.png", "main/box2_piece.png", "main/cancelbtn.png",
        "main/circle.png", "main/circle_bg.png", "main/crane_piece.png", "main/dart.png",
        "main/detailbtn.png", "main/fish_piece.png", "main/gradebg.png", "main/highscoreflag.png",
        "main/horse_piece.png", "main/listbtn.png", "main/progress.png", "main/replacebtn.png",
        "main/score_target.png", "main/skilltip.png", "main/sword.png", "main/sword_piece.png",
        "main/target_flag.png", "main/turn_bg.png", "main/usebtn.png", "main_bg.png",
        "mainmenu/about.png", "mainmenu/achieveword.png", "mainmenu/dialog.png",
        "mainmenu/everyday_award.png", "mainmenu/game_title.png", "mainmenu/get_knife.png",
        "mainmenu/get_moreknife.png", "mainmenu/get_target.png", "mainmenu/helpword.png",
        "mainmenu/hero_up.png", "mainmenu/heroword.png", "mainmenu/introduce.png",
        "mainmenu/levelword.png", "mainmenu/map.png", "mainmenu/rankingMenu.png",
        "mainmenu/share.png", "mainmenu/warning.png", "mainmenu/weapon.png",
        "mainmenu/white_about.png", "music/Drip.wav", "music/Props_Bomb.ogg", "music/Scrape.wav",
        "music/congratulations.wav", "music/e_appear.wav", "music/e_bent.wav", "music/e_dead.wav",
        "music/g_skill_use.wav", "music/god_decline.wav", "music/god_lvup_done.wav",
        "music/god_lvup_ready.wav", "music/god_slot_in.wav", "music/kelv_bgm_00.mp3",
        "music/menu_cansel.wav", "music/menu_done.wav", "music/menu_tap.wav",
        "music/menu_tap_common.wav", "music/p_attack.wav", "music/p_bomb.wav",
        "music/p_bottom_up.wav", "music/p_on_thunder.wav", "music/p_stack.wav", "music/p_tap.wav",
        "music/p_tap_lightning.wav", "music/pop.ogg", "music/tbox_open.wav",
        "music/thunder_charge.wav", "music/unit_exp_add.wav", "pay/Notice_button_receive_10_1.png",
        "pay/Notice_button_receive_10_2.png", "pay/Panel_common_6.png", "pay/gem_panel_yellow.png",
        "progressBG.png", "progress_bg.png", "public/Notice_panel_5.png", "public/background.png",
        "public/btnbluebg.png", "public/btnbluebg_p.png", "public/btngreenbg.png",
        "public/btngreenbg_p.png", "public/btnyellowbg.png", "public/btnyellowbg_p.png",
        "public/buy.png", "public/cancel.png", "public/closebtnbg.png", "public/closebtnbg_p.png",
        "public/closeimage.png", "public/closeword.png", "public/common_screenLock_rotate.png",
        "public/common_volume_1.png", "public/common_volume_2.png", "public/common_volumeoff_1.png",
        "public/common_volumeoff_2.png", "public/homeShow.png", "public/icon_about.png",
        "public/ok.png", "public/publicbg1.png", "public/publicbg2.png", "public/publicbg3.png",
        "public/spark.png", "public/titleWord.png", "public/title_bg.png", "public/titlewordBase.png",
        "ranking/12.fnt", "ranking/14.fnt", "ranking/Font_summoner_12.png",
        "ranking/Panel_building_name.png", "ranking/Panel_common_2.png", "ranking/Panel_common_34.png",
        "ranking/Panel_common_41.png", "ranking/Panel_common_6.png", "ranking/head_frame_12.png",
        "ranking/img_Ranking_5.png", "ranking/img_Ranking_6.png", "ranking/img_Ranking_7.png",
        "ranking/ranking.png", "score_bg.png", "share/share_friends.png",
        "share/share_friends_icon.png", "share/share_panel.png", "sword_logo.png", "sword_piece.png",
        "table_bg.png", "up_button.png", "up_button_light.png", "warHero/war_dravosk.png",
        "whiteLightningMenu.png"};
    char buf[64];
    for (int i = 1; i <= 13; ++i) {
        std::snprintf(buf, sizeof buf, "help/helpTip%d.png", i);
        v.push_back(buf);
    }
    // The aperture pictures run from a1.png to a6.png; thin.png in the same folder has no number
    // and so stands in the fixed list above.
    for (int i = 1; i <= 6; ++i) {
        std::snprintf(buf, sizeof buf, "animation/aperture/a%d.png", i);
        v.push_back(buf);
    }
    // Hit-face picture numbers of the 53 levels.
    for (int k : {1, 2, 3, 4, 5, 7, 11, 17, 23, 27, 29, 34, 39, 40, 46, 52, 53}) {
        // The levels share these 17 pictures, so a number left out of the list, such as 6, is not
        // looked for.
        std::snprintf(buf, sizeof buf, "level/enemyAnimationLevel_%d.png", k);
        v.push_back(buf);
    }
    return v;
}

// The PNG loader is started once for the whole suite, not for each test. The tests that need audio
// or fonts start and stop those libraries themselves.
class Assets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(Assets, EveryManifestPictureIsInTheTreeAtItsSize) {
    auto entries = manifestEntries();
    // Without a floor, a nearly empty set of manifests would pass with next to nothing checked.
    ASSERT_GT(entries.size(), 200u);
    // Faults are collected and reported together, so one run names every bad picture instead of
    // stopping at the first.
    std::vector<std::string> faults;
    for (const auto& e : entries) {
        auto s = loadRgba(e.path);
        if (!s)
            faults.push_back(e.path + ": missing or unreadable");
        else if (s->w != e.w || s->h != e.h)
            faults.push_back(e.path + ": " + std::to_string(s->w) + " x " + std::to_string(s->h) +
                             ", declared " + std::to_string(e.w) + " x " + std::to_string(e.h));
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// Looks only for a regular file under each name; sizes and contents are left to the other tests.
// It catches a name the game opens that no manifest or generator produces.
TEST_F(Assets, EveryNameTheGameOpensExists) {
    std::vector<std::string> missing;
    for (const auto& name : codeNamedAssets())
        if (!fs::is_regular_file(kTree / name)) missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_F(Assets, SizesTheLayoutDependsOn) {
    // Inclusive limits in pixels, largest as well as smallest. Equal limits fix a side exactly:
    // main_bg.png must be 1080 x 1920, while bottom_bg.png must be 1080 wide but may be 1 to 2048
    // high.
    struct MinSize {
        const char* path;
        int minW, minH, maxW, maxH;
    };
    const MinSize table[] = {
        {"main_bg.png", 1080, 1920, 1080, 1920},
        {"public/background.png", 1080, 1920, 1080, 1920},
        {"public/homeShow.png", 1080, 1920, 1080, 1920},
        {"bottom_bg.png", 1080, 1, 1080, 2048},
        {"main/dart.png", 64, 64, 2048, 2048},
        {"effectSilhouette/sword_shadow.png", 32, 32, 2048, 2048},
        {"animation/aperture/a1.png", 514, 514, 2048, 2048},
        {"animation/aperture/a6.png", 514, 514, 2048, 2048},
        {"public/btngreenbg.png", 480, 1, 2048, 2048},
        {"public/btnbluebg.png", 480, 1, 2048, 2048},
        {"public/btnyellowbg.png", 480, 1, 2048, 2048},
        {"public/closebtnbg.png", 480, 1, 2048, 2048},
        {"help/helpTip1.png", 1, 1, 1040, 1360},
        {"help/helpTip13.png", 1, 1, 1040, 1360},
        {"help/helpTipPower.png", 1, 1, 1040, 1360},
        {"hero/hero1.png", 300, 300, 400, 400},
        {"MaskTile.png", 130, 130, 130, 130},
    };
    for (const auto& m : table) {
        auto s = loadRgba(m.path);
        ASSERT_TRUE(s) << m.path;
        EXPECT_GE(s->w, m.minW) << m.path;
        EXPECT_GE(s->h, m.minH) << m.path;
        EXPECT_LE(s->w, m.maxW) << m.path;
        EXPECT_LE(s->h, m.maxH) << m.path;
    }
    // The knife-offer buttons hang off the flag's top and bottom edges with
    // anchors 0.3 and 0.7: they overlap unless the flag is 0.6 button heights tall.
    auto flag = loadRgba("main/target_flag.png");
    auto destroy = loadRgba("whiteLightningMenu.png");
    auto cancel = loadRgba("blackLightningMenu.png");
    ASSERT_TRUE(flag && destroy && cancel);
    // Each button reaches 0.3 of its own height into the flag's span, and the two heights may
    // differ, so they are added separately. With two buttons 100 high the flag must be at least 30
    // + 30 = 60 high.
    EXPECT_LE(0.3 * destroy->h + 0.3 * cancel->h, flag->h);
}

TEST_F(Assets, TextureSwapSetsShareASizeAndLookDifferent) {
    std::vector<std::pair<std::string, std::string>> sets;
    std::map<std::string, std::string> styles;
    // Keyed by path, so that a picture's unpressed partner can be looked up by name below.
    for (const auto& e : manifestEntries()) styles[e.path] = e.style;
    for (const auto& entry : styles) {
        // Named copies: lambdas cannot capture structured bindings in C++17.
        const std::string& n = entry.first;
        const std::string& style = entry.second;
        // Drops the four characters of ".png". This relies on manifest paths ending that way,
        // which the generator's check insists on.
        std::string stem = n.substr(0, n.size() - 4);
        // Pairs a picture with the one it replaces. For public/btnbluebg_p.png the stem is
        // public/btnbluebg_p, and strip("_p", "") gives public/btnbluebg.png. The pair is recorded
        // only when the manifests hold that name too, so a name that merely happens to end in the
        // suffix is passed over.
        auto strip = [&](const std::string& suffix, const std::string& with) {
            // The stem must be longer than the suffix: this keeps the subtraction below from
            // wrapping around and rules out an empty base name.
            if (stem.size() > suffix.size() &&
                stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0) {
                std::string base = stem.substr(0, stem.size() - suffix.size()) + with + ".png";
                if (styles.count(base)) sets.emplace_back(base, n);
            }
        };
        strip("_p", "");
        strip("_light", "");
        // "_2" is also ordinary numbering, as in hero/weapon_2.png, so the name alone proves
        // nothing. Only a pressed or lit style marks the picture as the other state of its "_1"
        // partner.
        if (style == "pressed" || style == "lit") strip("_2", "_1");
    }
    // Swapped by name rather than by suffix: the volume switches.
    sets.emplace_back("public/common_volume_1.png", "public/common_volumeoff_1.png");
    sets.emplace_back("public/common_volume_2.png", "public/common_volumeoff_2.png");
    // Two of these are the volume switches added by name, so at least ten pairs must have been
    // found by suffix.
    ASSERT_GE(sets.size(), 12u);
    for (const auto& [a, b] : sets) {
        auto sa = loadRgba(a), sb = loadRgba(b);
        ASSERT_TRUE(sa && sb) << a << " / " << b;
        // The sizes are asserted before the pixels are compared, because meanDifference walks the
        // second picture by the first one's width and height and would read outside a smaller one.
        ASSERT_EQ(sa->w, sb->w) << a << " / " << b;
        ASSERT_EQ(sa->h, sb->h) << a << " / " << b;
        EXPECT_GT(meanDifference(sa.get(), sb.get()), 6.0) << a << " and " << b << " look alike";
    }
}

TEST_F(Assets, TilesAreDistinctAndTheMaskIsOpaque) {
    const char* tiles[] = {"sword_piece.png", "crane_piece.png",    "fish_piece.png",
                           "horse_piece.png", "blank_piece.png",    "crossbom_piece.png",
                           "box0_piece.png",  "box1_piece.png",     "box2_piece.png"};
    // All the tiles stay loaded, since each one is compared with every later one.
    std::vector<SurfacePtr> pics;
    for (const char* t : tiles) {
        pics.push_back(loadRgba(t));
        ASSERT_TRUE(pics.back()) << t;
        EXPECT_EQ(pics.back()->w, 130) << t;
        EXPECT_EQ(pics.back()->h, 130) << t;
    }
    // Starting j after i compares each pair once and never a tile with itself: nine tiles make 36
    // pairs.
    for (size_t i = 0; i < pics.size(); ++i)
        for (size_t j = i + 1; j < pics.size(); ++j)
            EXPECT_GT(meanDifference(pics[i].get(), pics[j].get()), 15.0)
                << tiles[i] << " and " << tiles[j] << " look alike";

    auto mask = loadRgba("MaskTile.png");
    ASSERT_TRUE(mask);
    // Every pixel's alpha must be full. An assertion stops at the first bad pixel, where an
    // expectation could report up to 130 x 130 = 16900 of them.
    for (int y = 0; y < mask->h; ++y)
        for (int x = 0; x < mask->w; ++x)
            ASSERT_EQ(static_cast<const uint8_t*>(mask->pixels)[y * mask->pitch + x * 4 + 3], 255)
                << "at " << x << "," << y;
}

// Hero and boss figures are shown small (the map, the level result, the
// battle's portraits) or with slots and buttons over their foot (the hero
// list, the seat choice): they carry no caption, and nothing below the cloak.
TEST_F(Assets, FiguresCarryNoCaption) {
    int figures = 0;
    for (const auto& e : manifestEntries()) {
        if (e.style != "figure") continue;
        ++figures;
        auto s = loadRgba(e.path);
        ASSERT_TRUE(s) << e.path;
        int inked = 0;
        // Only the bottom tenth is examined: in a picture 400 high, rows 360 to 399. Any alpha
        // above 0 counts as drawn, however faint.
        for (int y = s->h * 9 / 10; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3] > 0) ++inked;
        EXPECT_EQ(inked, 0) << e.path << ": drawn under the cloak";
    }
    // If the style were renamed in the manifests, the loop would skip every entry and pass; this
    // floor makes that fail.
    EXPECT_GE(figures, 36) << "the heroes' figures and heads";
}

// The map plants the frontier flag on a level point: most of the flag must
// stand out against the point, at the 3:1 contrast asked of graphics.
TEST_F(Assets, TheFrontierFlagStandsOutOnTheLevelPoint) {
    // Relative luminance of an sRGB colour, and the contrast of two.
    auto luminance = [](const uint8_t* p) {
        double l[3];
        for (int i = 0; i < 3; ++i) {
            double c = p[i] / 255.0;
            // Undoes the sRGB curve, which is linear near black. Channel values up to 10 (10 / 255
            // is about 0.0392) take the straight part, 11 and above the power. Alpha is not looked
            // at here.
            l[i] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        // The weights add up to 1, so black gives 0 and white gives 1.
        return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
    };
    auto point = loadRgba("level/level_point.png");
    auto flag = loadRgba("level/level_flag_1.png");
    ASSERT_TRUE(point && flag);
    auto at = [](SDL_Surface* s, int x, int y) { return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4; };
    // One pixel stands for the whole level point: the middle column, three quarters of the way
    // down, which is (50, 75) in a 100 x 100 picture. A change to the point's design there moves
    // the result for every flag pixel.
    const double ground = luminance(at(point.get(), point->w / 2, point->h * 3 / 4));
    int opaque = 0, standing = 0;
    for (int y = 0; y < flag->h; ++y)
        for (int x = 0; x < flag->w; ++x) {
            const uint8_t* p = at(flag.get(), x, y);
            // Pixels less than about half opaque, such as soft edges, count neither for nor
            // against the flag.
            if (p[3] < 128) continue;
            ++opaque;
            const double l = luminance(p);
            // The lighter of the two goes on top, so a flag pixel may stand out by being lighter
            // or darker. Against a ground of 0.10 a lighter pixel needs a luminance of about 0.40:
            // 0.45 / 0.15 = 3.
            if ((std::max(l, ground) + 0.05) / (std::min(l, ground) + 0.05) >= 3.0) ++standing;
        }
    // A wholly transparent flag would otherwise pass the next check with 0 >= 0.
    ASSERT_GT(opaque, 0);
    // Doubling avoids a division that would round: 50 of 100 pixels pass, 50 of 101 do not.
    EXPECT_GE(standing * 2, opaque) << standing << " of " << opaque << " pixels reach 3:1";
}

TEST_F(Assets, ParticleListsAreFiniteAndSmall) {
    // Each of these keys must be present, and its value must be written as a real element, not as
    // an integer or a string.
    const char* reals[] = {"emissionRate", "life",        "lifeVar",     "speed",
                           "speedVar",     "angle",       "angleVar",    "gravityX",
                           "gravityY",     "startSize",   "startSizeVar", "endSize",
                           "startColorR",  "startColorG", "startColorB", "startColorA",
                           "endColorR",    "endColorG",   "endColorB",   "endColorA",
                           "duration"};
    int files = 0;
    for (auto& de : fs::directory_iterator(kTree / "animation")) {
        if (de.path().extension() != ".plist") continue;
        ++files;
        const std::string name = de.path().filename().string();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(de.path().string().c_str())) << name;
        pugi::xml_node dict = doc.child("plist").child("dict");
        ASSERT_TRUE(dict) << name;
        std::map<std::string, pugi::xml_node> values;
        // In a property list a key and its value are neighbouring elements. The loop steps from
        // key to key, and the element straight after each key is kept as its value.
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
            values[k.text().get()] = k.next_sibling();
        for (const char* key : reals) {
            ASSERT_TRUE(values.count(key)) << name << " lacks " << key;
            EXPECT_STREQ(values[key].name(), "real") << name << " " << key;
            EXPECT_TRUE(std::isfinite(values[key].text().as_double())) << name << " " << key;
        }
        double duration = values["duration"].text().as_double();
        // With zero and negative durations refused, every effect has a definite end.
        EXPECT_GT(duration, 0.0) << name;
        ASSERT_TRUE(values.count("totalParticles")) << name;
        int total = values["totalParticles"].text().as_int();
        EXPECT_GT(total, 0) << name;
        EXPECT_LE(total, 500) << name;
        ASSERT_TRUE(values.count("textureFileName")) << name;
        // The texture's name is resolved from the root of the tree, not from the animation folder
        // that holds the list.
        EXPECT_TRUE(fs::is_regular_file(kTree / values["textureFileName"].text().get())) << name;
    }
    // The count is exact and matches the ten lists named in codeNamedAssets, so a stray extra list
    // fails as well as a missing one.
    EXPECT_EQ(files, 10);
}

TEST_F(Assets, BitmapFontsHoldTheDigitsOnTheirPage) {
    for (const char* fnt : {"ranking/12.fnt", "ranking/14.fnt"}) {
        std::istringstream in(readText(kTree / fnt));
        std::string line, page;
        int scaleW = 0, scaleH = 0;
        // Character code to its numeric fields, filled from the "char" lines.
        std::map<int, std::map<std::string, int>> chars;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string tag, kv;
            ls >> tag;
            std::map<std::string, std::string> f;
            // Splits the rest of the line at white space into key=value pairs: "char id=48 x=10"
            // gives the tag char, then id and x. A quoted value with a space in it would be cut
            // there, so the page's file name must have none.
            while (ls >> kv) {
                size_t eq = kv.find('=');
                if (eq != std::string::npos) f[kv.substr(0, eq)] = kv.substr(eq + 1);
            }
            if (tag == "common") {
                scaleW = std::atoi(f["scaleW"].c_str());
                scaleH = std::atoi(f["scaleH"].c_str());
            } else if (tag == "page") {
                page = f["file"];
                // The page name is written in quotes; the first and last characters are taken off.
                if (page.size() >= 2 && page.front() == '"') page = page.substr(1, page.size() - 2);
            } else if (tag == "char") {
                auto& c = chars[std::atoi(f["id"].c_str())];
                for (const char* k : {"x", "y", "width", "height", "xadvance"})
                    c[k] = std::atoi(f[k].c_str());
            }
        }
        ASSERT_FALSE(page.empty()) << fnt;
        // The page is named relative to the font file, so "ranking/" is put in front of it before
        // loading.
        auto pic = loadRgba((fs::path(fnt).parent_path() / page).string());
        ASSERT_TRUE(pic) << fnt << " page " << page;
        EXPECT_EQ(pic->w, scaleW) << fnt;
        EXPECT_EQ(pic->h, scaleH) << fnt;
        // The characters serve directly as ids: '0' is looked up as 48. Besides the digits, the
        // five signs used in numbers, times and percentages must be there.
        for (int ch : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '-', ':', '/', '%'}) {
            ASSERT_TRUE(chars.count(ch)) << fnt << " lacks " << char(ch);
            auto& c = chars[ch];
            EXPECT_GT(c["width"], 0) << fnt << " " << char(ch);
            EXPECT_GT(c["xadvance"], 0) << fnt << " " << char(ch);
            // A glyph may touch the edge of the page but not cross it: x 100 with width 28 just
            // fits a page 128 wide.
            EXPECT_LE(c["x"] + c["width"], scaleW) << fnt << " " << char(ch);
            EXPECT_LE(c["y"] + c["height"], scaleH) << fnt << " " << char(ch);
        }
    }
}

TEST_F(Assets, SoundsAreShortWaveDataThePlayerLoads) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // A mixer that cannot be opened does not fail the test. The header and length checks still
    // run, and only the trial loading of each sound is left out.
    bool mixer = Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) == 0;
    int count = 0;
    for (const auto& name : codeNamedAssets()) {
        if (name.rfind("music/", 0) != 0) continue;
        ++count;
        std::string bytes = readText(kTree / name);
        // The length read below takes bytes 40 to 43, so anything shorter than 44 bytes has to
        // stop the test here.
        ASSERT_GE(bytes.size(), 44u) << name;
        // The contents must be wave data whatever the name says: the .ogg and .mp3 names in the
        // list are held to the same header.
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << name;
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << name;
        // Puts four bytes together lowest first, as wave files store numbers, on any machine. The
        // casts to uint8_t keep bytes of 128 and above from turning negative: 22 56 00 00 in
        // hexadecimal gives 22050.
        auto u32 = [&](size_t at) {
            return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                   uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
        };
        // These offsets hold for the plain layout, a 16-byte format block followed at once by the
        // data. 4410 data bytes at 44100 bytes a second make 0.1 s.
        double seconds = double(u32(40)) / u32(28);  // data bytes / bytes a second
        // The background track must last at least two seconds. The other sounds must last 0.1 to
        // 0.3 s, with a millisecond allowed at each end for rounding.
        if (name == "music/kelv_bgm_00.mp3") {
            EXPECT_GE(seconds, 2.0) << name;
        } else {
            EXPECT_GE(seconds, 0.099) << name;
            EXPECT_LE(seconds, 0.301) << name;
        }
        if (mixer) {
            Mix_Chunk* chunk = Mix_LoadWAV((kTree / name).string().c_str());
            EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
            if (chunk) Mix_FreeChunk(chunk);
        }
    }
    EXPECT_EQ(count, 28);
    // The mixer is closed before the audio subsystem it plays through is shut down.
    if (mixer) Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(Assets, FontTableMapsEveryNameToAFaceWithChineseGlyphs) {
    std::map<std::string, std::string> table;
    std::istringstream in(readText(kTree / "fonts/fonts.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Splits at the last " = ", so a font name may itself contain one. In "Arial = a.ttf" it
        // is found at 5: the name is the first five characters and the file starts at 8.
        size_t eq = line.rfind(" = ");
        ASSERT_NE(eq, std::string::npos) << line;
        table[line.substr(0, eq)] = line.substr(eq + 3);
    }
    ASSERT_EQ(TTF_Init(), 0);
    // Names are matched exactly as written, so the Chinese name and the one that looks like a path
    // need lines of their own in the table.
    for (const char* name :
         {"default", "Arial", "Verdana-Bold", "黑体", "HiraKakuProN-W6", "fonts/arial.ttf"}) {
        ASSERT_TRUE(table.count(name)) << name;
        fs::path file = kTree / table[name];
        ASSERT_TRUE(fs::is_regular_file(file)) << name << " -> " << table[name];
        TTF_Font* font = TTF_OpenFont(file.string().c_str(), 40);
        ASSERT_NE(font, nullptr) << name;
        // One Chinese character and one digit stand for the face's coverage; a face with Latin
        // letters only fails on the first.
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, 0x786E)) << name;  // 确
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, '7')) << name;
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

// Runs the generator's check mode on a manifest text; returns the exit status
// and fills `output` with what it printed.
int runCheck(const std::string& manifest, std::string& output) {
    fs::path file = fs::path(::testing::TempDir()) / "assetgen_manifest_test.txt";
    {
        // The inner block closes the stream, so the whole text is on disk before the generator
        // opens the file.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << manifest;
    }
    // The quotes let both paths contain spaces. Error output is merged into standard output
    // because the pipe carries only the latter, and the tests search it for messages.
    std::string cmd = std::string("\"") + TORVANE_ASSETGEN + "\" --check \"" + file.string() + "\" 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    output.clear();
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    int status = pclose(p);
    fs::remove(file);
    // A generator ended by a signal has no exit status and gives -1. That also counts as "not 0",
    // so the tests for refusals check the message as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Assets, GeneratorRefusesMalformedManifests) {
    const std::string good = "# comment\n\nmain/a.png 10 20 panel #112233 caption with spaces\n"
                             "b.png 1 2048 mask\n";
    // The area option here just fits its 300 x 100 picture: it starts 50 down and is 50 high. The
    // refused one below starts at 60 and is 50 wide in a picture 100 wide, so it ends at 110.
    std::string withOptions = good + "o.png 300 100 button #112233 face=#000000 area=0,50,300,50 go\n"
                                     "q.png 96 96 frame #ffffff right=0.5,#000000 border=#202020\n";
    std::string out;
    // The base text must pass on its own first; only then can a refusal below be put down to the
    // lines added to it.
    ASSERT_EQ(runCheck(good, out), 0) << out;
    ASSERT_EQ(runCheck(withOptions, out), 0) << out;

    struct Bad {
        const char* what;
        std::string text;
        const char* message;  // expected in the output, with the line number
    };
    const Bad bad[] = {
        {"too few fields", good + "c.png 10 10\n", ":5: malformed"},
        {"double space", good + "c.png  10 10 panel\n", ":5: malformed"},
        {"size not a number", good + "c.png 10 ten panel\n", ":5: width and height"},
        {"size zero", good + "c.png 0 10 panel\n", ":5: size"},
        {"size too large", good + "c.png 10 4096 panel\n", ":5: size"},
        {"unknown style", good + "c.png 10 10 sparkle x\n", ":5: unknown style"},
        {"duplicate path", good + "main/a.png 10 20 panel\n", ":5: duplicate path"},
        {"not a picture", good + "c.jpg 10 10 panel\n", ":5: path must end in .png"},
        {"escaping path", good + "../c.png 10 10 panel\n", ":5: bad path"},
        {"swap set of two sizes", good + "btn.png 100 40 button\nbtn_p.png 100 41 pressed\n",
         ":6: 'btn_p.png' must have the size"},
        {"numbered swap set of two sizes", good + "b_1.png 100 40 button\nb_2.png 90 40 pressed\n",
         ":6: 'b_2.png' must have the size"},
        {"tile not 130", good + "t.png 120 130 tile\n", ":5: tile pictures"},
        {"area beyond the picture", good + "c.png 100 40 icon #112233 area=60,0,50,40 x\n", ":5: bad option 'area="},
        {"face not a colour", good + "c.png 100 40 button #112233 face=green ok\n", ":5: bad option 'face="},
        {"right part past the edge", good + "c.png 96 96 frame #112233 right=1.5,#000000\n",
         ":5: bad option 'right="},
    };
    for (const auto& b : bad) {
        EXPECT_NE(runCheck(b.text, out), 0) << b.what;
        EXPECT_NE(out.find(b.message), std::string::npos) << b.what << ": " << out;
    }
}

}  // namespace
