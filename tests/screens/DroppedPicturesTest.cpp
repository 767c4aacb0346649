// What the player sees does not depend on the texture cache's dropping: a
// tour of the screens (the battle, the help pages over it, the main menu,
// the map, a level result, and the battle, menu and map again, their
// pictures decoded anew) drawn with the cache dropping unused pictures as
// the program does, and again with it keeping every picture, gives the
// same pixels.
#include <cstdlib>
#include <string>
#include <vector>

#include "../startup/StartupTestSupport.h"
#include "HelpScene.h"
#include "MainMenu.h"
#include "MainScene.h"
#include "MapScene.h"
#include "PassLevel.h"

using namespace eng;

namespace {

class DroppedPicturesTest : public startuptest::StartupTest {
protected:
    struct Shot {
        std::string screen;
        std::vector<unsigned char> pixels;  // RGBA, 1080 x 1920
        std::size_t cachedBytes = 0;
    };

    // The tour from the same fresh copy of the shipped data (the tutorial
    // battle's fixed board) and the same random numbers.
    std::vector<Shot> tour(bool drops) {
        Director* director = Director::getInstance();
        director->reset();
        director->runWithScene(Scene::create());
        gametest::ShippedData data;
        GameRecord::shared()->setSelectLevel(3);
        srand48(1);
        std::srand(1);
        auto renderer = SdlRenderer::createHeadless(1080, 1920);
        director->setRenderer(renderer.get());
        TextureCache* cache = director->getTextureCache();
        cache->setDropsUnused(drops);

        std::vector<Shot> shots;
        auto shoot = [&](const std::string& screen) {
            SDL_Surface* s = renderer->readPixels();
            Shot shot{screen, {}, cache->getPixelBytes()};
            if (s) {
                const auto* p = static_cast<const unsigned char*>(s->pixels);
                shot.pixels.assign(p, p + std::size_t(s->pitch) * std::size_t(s->h));
                SDL_FreeSurface(s);
            }
            shots.push_back(std::move(shot));
        };
        auto visit = [&](Scene* next, const std::string& screen, int frames) {
            director->replaceScene(next);
            step(frames);
            shoot(screen);
        };
        visit(MainScene::createScene(), "battle", 10);
        // The help as the battle opens it, over its layer; then its second page.
        HelpScene* help = HelpScene::create();
        help->initWithUI(4);
        director->getRunningScene()->getChildren().at(0)->addChild(help, 102);
        step(2);
        shoot("help over the battle");
        help->menuNext(nullptr);
        step(40);
        shoot("help, second page");
        visit(MainMenu::createScene(), "menu", 5);
        visit(MapScene::createScene(), "map", 5);
        visit(PassLevel::createScene(), "level result", 30);
        visit(MainScene::createScene(), "battle again", 10);
        visit(MainMenu::createScene(), "menu again", 5);
        visit(MapScene::createScene(), "map again", 5);
        director->setRenderer(nullptr);
        director->reset();
        return shots;
    }
};

TEST_F(DroppedPicturesTest, ScreensLookTheSameWhetherTheCacheDropsPicturesOrKeepsThem) {
    const std::vector<Shot> dropping = tour(true);
    const std::vector<Shot> keeping = tour(false);
    ASSERT_EQ(dropping.size(), keeping.size());
    for (std::size_t i = 0; i < dropping.size(); ++i) {
        SCOPED_TRACE(dropping[i].screen);
        ASSERT_EQ(dropping[i].pixels.size(), std::size_t(1080 * 1920 * 4));
        std::size_t differing = 0, first = 0;
        for (std::size_t b = 0; b < dropping[i].pixels.size(); ++b)
            if (dropping[i].pixels[b] != keeping[i].pixels[b] && differing++ == 0) first = b;
        EXPECT_EQ(differing, 0u) << "first at pixel (" << first / 4 % 1080 << ", " << first / 4 / 1080 << ")";
    }
    // The tour did drop: the second visits decoded their pictures again.
    EXPECT_LT(dropping.back().cachedBytes, keeping.back().cachedBytes / 2);
}

}  // namespace
