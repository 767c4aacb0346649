/*
 * Fetches the online ranking and lists it below the player's own row. init builds the frame with a
 * hidden error panel; onEnter adds a lock layer and sends the request prepared by GetRankingSend.
 * The reply comes to onHttpRequestCompleted, which shows the error panel on failure and otherwise
 * calls ReceivedUpdateUI. That fills the player's fields and rankingRows and only then adds the
 * table, whose call-backs read them, so there is no table before a parsed reply. Cell 0 is the
 * player's own row, and a later cell n shows entry n - 1.
 */
#include "RankingScene.h"

#include <cstdio>
#include <new>

#include "AssetNames.h"
#include "Audio.h"
#include "ChineseRead.h"
#include "GameRecord.h"
#include "GameServer.h"
#include "HostApp.h"
#include "MainScene.h"
#include "PassLevel.h"
#include "ScreenFrame.h"
#include "UILockLayer.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Text.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "platform/HostConfig.h"
#include "platform/HttpClient.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// The 10 beyond kRowHeight are the gap between rows. Each row panel is centred at half its own
// height, so the gap lies at the top of the cell.
constexpr float kCellHeight = 258;
constexpr float kRowHeight = 248;  // the row panel inside a cell
// Columns count from 0, so a hero row needs at least 18 cells to have a head picture.
constexpr std::size_t kHeadImageColumn = 17;

// The rank's bitmap text shrinks as the number grows.
float rankScale(int rank) {
    // The limits are inclusive: 99 is drawn at 1.0, 100 at 0.8, 10000 at 0.6 and 1000000 at 0.4.
    // Zero and negative ranks also get 1.0.
    if (rank <= 99) return 1.0f;
    if (rank <= 9999) return 0.8f;
    if (rank <= 999999) return 0.6f;
    return 0.4f;
}

eng::Label* outlinedName(const std::string& text) {
    auto* label = eng::Label::createWithSystemFont(text, "Arial", 45);
    label->enableOutline(eng::Color4B(0, 0, 0, 255));
    return label;
}

std::string word(const char* key) { return ChineseRead::getInstance()->ChineseWord(key); }

}  // namespace

eng::Scene* RankingScene::createScene() { return screen::sceneWith(create()); }

RankingScene* RankingScene::create() {
    auto* layer = new (std::nothrow) RankingScene();
    // The allocation can give null instead of throwing, and the test on layer keeps init from
    // being called on it.
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

RankingScene::~RankingScene() = default;

bool RankingScene::init() {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;

    auto* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    auto* background = eng::Sprite::create(res::public_background);
    // The background is the one node placed by the visible area; the rest hangs on it, directly or
    // through panel, and uses its coordinates.
    background->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    addChild(background);
    const eng::Size bg = background->getContentSize();

    eng::Sprite* bar =
        screen::addTitleBar(background, eng::Vec2(bg.width / 2, bg.height - 120), res::ranking_ranking);

    panel = screen::makePanel(res::public_publicbg2, eng::Size(1060, 1380));
    // The panel's top lies one bar height below the background's top. With a background 1920 high
    // and a bar 150 high that is 1770, and the panel, 1380 high, gets its centre at 1770 - 690 =
    // 1080.
    panel->setPosition(bg.width / 2, bg.height - bar->getContentSize().height - panel->getContentSize().height / 2);
    background->addChild(panel);

    errorPanel = screen::makePanel(res::public_Notice_panel_5, eng::Size(1040, 1360));
    errorPanel->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
    panel->addChild(errorPanel);
    // The error panel is built in advance and kept hidden, so a failed reply only has to show it.
    // It lies inside panel, where the table goes after a good reply.
    errorPanel->setVisible(false);
    const eng::Size ep = errorPanel->getContentSize();
    auto* tip1 = screen::brownLabel(word("rankingnettip1"), 50);
    tip1->setPosition(ep.width / 2, 400);
    errorPanel->addChild(tip1);
    auto* tip2 = screen::brownLabel(word("rankingnettip2"), 50);
    tip2->setPosition(ep.width / 2, 330);
    errorPanel->addChild(tip2);
    auto* hero = eng::Sprite::create("hero/hero12.png");
    hero->setPosition(ep.width / 2, ep.height / 2 + 150);
    errorPanel->addChild(hero);

    screen::addBottomButton(background, bg.width / 2, res::public_closebtnbg, res::public_closebtnbg_p,
                                 res::public_closeimage, res::public_closeword,
                                 [this](eng::Ref* sender) { closeFun(sender); });

    return true;
}

void RankingScene::onEnter() {
    eng::LayerColor::onEnter();
    // Each time the scene is entered, a new lock and a new request are made. The pointer is kept
    // so that the reply can take the lock off again.
    lockLayer = UILockLayer::create();
    if (lockLayer) addChild(lockLayer);
    // This has to run before send, because it fills requestBuffer, the body that is sent.
    GetRankingSend();
    gameserver::send(gameserver::kRankingPath, gameserver::kRankingTag, requestBuffer, this,
                     [this](eng::HttpClient* client, eng::HttpResponse* response) {
                         onHttpRequestCompleted(client, response);
                     });
}

void RankingScene::GetRankingSend() {
    std::string id = getInstalltionID();
    std::string device = getDeviceInf();
    int topScore = GameRecord::shared()->getHighestScore();
    int headNum = gameserver::drawHeadNumber();
    // The id and device texts come from the host app and the best score from the game record. The
    // body is kept in a member, which onEnter then hands to send.
    requestBuffer =
        gameserver::rankingBody(eng::HostConfig::shared().serverPassword, id, device, topScore, headNum);
}

void RankingScene::onHttpRequestCompleted(eng::HttpClient*, eng::HttpResponse* response) {
    if (!response) return;
    // Clearing the pointer makes a further call do nothing, and the same holds when no lock could
    // be made.
    auto removeLock = [this] {
        if (!lockLayer) return;
        lockLayer->removeFromParent();
        lockLayer = nullptr;
    };
    // A failed reply ends here, with the lock off and the error panel shown, before this method
    // reads any response data.
    if (!gameserver::logReply(response, gameserver::Dump::AllButLastByte)) {
        removeLock();
        errorPanel->setVisible(true);
        return;
    }
    responseText = gameserver::rankingReplyText(*response->getResponseData());
    eng::log("*******response: %s*******", eng::logQuote(responseText).c_str());
    ReceivedUpdateUI();
    // The lock stays until ReceivedUpdateUI has finished with the reply.
    removeLock();
}

void RankingScene::ReceivedUpdateUI() {
    gameserver::RankingReply reply = gameserver::readRankingReply(responseText.data(), responseText.size());
    // The fields below change together or not at all: a reply that was not parsed leaves them as
    // they were and adds no table.
    if (!reply.parsed) return;
    myRank = reply.rank;
    myHeadNum = reply.headNum;
    myNickName = reply.nickName;
    myTopScore = reply.topScore;
    myInstallUUID = reply.installUUID;
    // The rows can be moved instead of copied, since the local reply ends with this function.
    rankingRows = std::move(reply.rows);

    // This comes last because the table gets its row count and cells from the call-backs above the
    // fields just set.
    screen::addTable(panel, this, this);
}

void RankingScene::closeFun(eng::Ref*) {
    Audio::getInstance()->playMenuCansel();
    // PassLevel::menuRankingShow sets this 2. The level result is then built anew from the record,
    // whose selected level this screen does not change.
    if (GameRecord::shared()->getRankingFlag() == 2)
        eng::Director::getInstance()->replaceScene(PassLevel::createScene());
    else
        eng::Director::getInstance()->replaceScene(MainScene::createScene());
}

std::string RankingScene::getInstalltionID() { return hostapp::getInstalltionID(); }

std::string RankingScene::getDeviceInf() { return hostapp::getDeviceInf(); }

void RankingScene::scrollViewDidScroll(eng::ScrollView*) {}

void RankingScene::tableCellTouched(eng::TableView*, eng::TableViewCell*) {}

eng::Size RankingScene::tableCellSizeForIndex(eng::TableView*, ssize_t) {
    return eng::Size(panel->getContentSize().width, kCellHeight);
}

ssize_t RankingScene::numberOfCellsInTableView(eng::TableView*) {
    // The extra cell is the player's own row, so the table has a row even without entries. With 50
    // entries there are 51 cells, and cell 50 shows entry 49.
    return static_cast<ssize_t>(rankingRows.size()) + 1;
}

eng::TableViewCell* RankingScene::tableCellAtIndex(eng::TableView* table, ssize_t idx) {
    eng::TableViewCell* cell = screen::freshCell(table);
    if (idx == 0)
        fillOwnRow(cell);
    else
        fillEntryRow(cell, idx - 1);
    return cell;
}

void RankingScene::addHead(eng::Node* rowPanel, float frameX, const std::string& headNum) {
    auto* frame = eng::Sprite::create(res::ranking_head_frame_12);
    frame->setScale(1.8f);
    const eng::Size fs = frame->getContentSize();
    // The position uses the frame's unscaled width, while the frame is drawn at 1.8 times that. A
    // frame 100 wide with frameX 220 has its centre at 270 and reaches from 180 to 360.
    frame->setPosition(fs.width / 2 + frameX, kRowHeight / 2);
    frame->setName("headFrame");
    rowPanel->addChild(frame);
    // The number comes from the server: only 1..18 names a hero row.
    int n = gameserver::headNumber(headNum);
    // As an unsigned value a negative number becomes huge, so it is turned away here too. A hero
    // row that is missing or too short ends the same way, with the frame shown empty.
    if (n == 0 || static_cast<std::size_t>(n) > heroRows.size() || heroRows[n - 1].size() <= kHeadImageColumn)
        return;
    auto* head = eng::Sprite::create(heroRows[n - 1][kHeadImageColumn]);
    // The head is a child of the frame, so the two scales multiply: it is drawn at 1.8 * 0.4 =
    // 0.72 of its size.
    head->setScale(0.4f);
    head->setPosition(fs.width / 2, fs.height / 2 - 10);
    head->setName("head");
    frame->addChild(head);
}

void RankingScene::fillOwnRow(eng::Node* cell) {
    const float h = kRowHeight;
    auto* row = screen::makePanel(res::ranking_Panel_common_41, eng::Size(1040, h));
    row->setPosition(panel->getContentSize().width / 2, h / 2);
    cell->addChild(row);

    // An int takes at most 11 characters with its sign, so 16 bytes hold it and the terminator.
    char rank[16];
    std::snprintf(rank, sizeof rank, "%d", myRank);
    auto* rankLabel = eng::Label::createWithBMFont("ranking/12.fnt", rank, eng::TextHAlignment::LEFT);
    rankLabel->setPosition(100, h / 2);
    rankLabel->setScale(rankScale(myRank));
    rankLabel->setName("rank");
    row->addChild(rankLabel);

    addHead(row, 220, myHeadNum);

    auto* namePanel = screen::makePanel(res::ranking_Panel_common_34, eng::Size(650, 86));
    namePanel->setPosition(row->getContentSize().width / 2 + 160, h / 2 + 50);
    row->addChild(namePanel);
    // The player's own row shows the fixed word for "nickme", not myNickName; fillEntryRow does
    // the same for the player's entry in the list.
    auto* name = outlinedName(word("nickme"));
    // This is the centre of the 650 by 86 name panel, so a change of its size has to be followed
    // here.
    name->setPosition(325, 43);
    name->setName("name");
    namePanel->addChild(name);

    auto* caption = eng::Label::createWithSystemFont(word("rankinghighestscore"), "Arial", 39);
    caption->setPosition(490, h / 2 - 70);
    row->addChild(caption);
    auto* score = eng::Label::createWithSystemFont(myTopScore, "Arial", 40);
    score->setPosition(660, h / 2 - 70);
    score->setName("score");
    row->addChild(score);
}

void RankingScene::fillEntryRow(eng::Node* cell, ssize_t index) {
    // The entry must hold at least five texts, as e[0] to e[4] are read below without a check of
    // its size. The caller has already taken the own row off the index.
    const std::vector<std::string>& e = rankingRows[static_cast<std::size_t>(index)];
    const float h = kRowHeight;
    auto* row = screen::makePanel(res::ranking_Panel_common_6, eng::Size(1020, h));
    row->setPosition(panel->getContentSize().width / 2, h / 2);
    cell->addChild(row);

    // Medals go by the row's place, whatever rank the entry carries.
    static const std::string* const kMedals[] = {&res::ranking_img_Ranking_7, &res::ranking_img_Ranking_6,
                                                 &res::ranking_img_Ranking_5};
    // The badge is either a sprite or a label, so it is held as a plain node; its position and
    // name are then set in one place for both.
    eng::Node* badge;
    if (index < 3) {
        // Index 0 takes img_Ranking_7 and index 2 takes img_Ranking_5. The test above keeps the
        // index within the three entries of kMedals.
        badge = eng::Sprite::create(*kMedals[index]);
        badge->setScale(2.0f);
    } else {
        // From the fourth entry on, the rank is drawn as the text it came as, without the
        // shrinking that rankScale gives the own row.
        badge = eng::Label::createWithBMFont("ranking/14.fnt", e[0], eng::TextHAlignment::LEFT);
    }
    badge->setPosition(80, h / 2);
    badge->setName("badge");
    row->addChild(badge);

    addHead(row, 200, e[1]);

    auto* namePanel = screen::makePanel(res::ranking_Panel_common_2, eng::Size(650, 86));
    namePanel->setPosition(row->getContentSize().width / 2 + 160, h / 2 + 50);
    row->addChild(namePanel);
    // An entry without an installation id is nobody's own row.
    bool own = !myInstallUUID.empty() && e[4] == myInstallUUID;
    auto* name = outlinedName(own ? word("nickme") : e[2]);
    name->setPosition(325, 43);
    name->setName("name");
    namePanel->addChild(name);

    auto* caption = screen::brownLabel(word("rankinghighestscore"), 39);
    caption->setPosition(480, h / 2 - 70);
    row->addChild(caption);
    // The score stays the text of the entry; it is not turned into a number on the way.
    auto* score = screen::brownLabel(e[3], 40);
    score->setPosition(650, h / 2 - 70);
    score->setName("score");
    row->addChild(score);
}
