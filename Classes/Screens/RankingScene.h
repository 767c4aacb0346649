// The online ranking: each visit sends one ranking request when the screen
// is entered, under a spinner that swallows every touch until the reply has
// been handled. A failed request shows the network-error panel; a reply
// shows a table whose first row is the player and whose further rows are
// the server's entries. The close button goes back to the level result
// when the ranking return flag is 2, else to the battle.
#pragma once

#include <string>
#include <vector>

#include "GameRecord.h"
#include "draw/TableView.h"
#include "scene/Layer.h"

namespace eng {
class HttpClient;
class HttpResponse;
class Ref;
class Scale9Sprite;
class Scene;
}  // namespace eng
class UILockLayer;

class RankingScene : public eng::LayerColor, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    // A new scene holding a fresh ranking screen.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static RankingScene* create();
    ~RankingScene() override;

    // Puts up the spinner and sends the ranking request.
    void onEnter() override;
    bool init() override;

    // Scrolling and touching the table do nothing.
    void scrollViewDidScroll(eng::ScrollView* view) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    // Every cell is 258 high and as wide as the panel.
    eng::Size tableCellSizeForIndex(eng::TableView* table, ssize_t idx) override;
    // Row 0 is the player, row i the entry i - 1.
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, ssize_t idx) override;
    // The entries and the player's row.
    ssize_t numberOfCellsInTableView(eng::TableView* table) override;

    // Writes the request body into requestBuffer.
    void GetRankingSend();
    // The ranking reply (main thread).
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);
    // Reads responseText into the player's fields and rankingRows and builds
    // the table; a text that is not JSON builds nothing.
    void ReceivedUpdateUI();
    // The close button.
    void closeFun(eng::Ref* sender);
    std::string getInstalltionID();
    std::string getDeviceInf();

    // For the tests: what the screen holds.
    eng::Scale9Sprite* getPanel() const { return panel; }
    eng::Scale9Sprite* getErrorPanel() const { return errorPanel; }
    UILockLayer* getLockLayer() const { return lockLayer; }
    const std::string& getRequestBuffer() const { return requestBuffer; }
    const std::string& getResponseText() const { return responseText; }
    int getMyRank() const { return myRank; }
    const std::vector<std::vector<std::string>>& getRankingRows() const { return rankingRows; }

protected:
    RankingScene() = default;

    // Cell contents: the player's row and an entry's row.
    void fillOwnRow(eng::Node* cell);
    void fillEntryRow(eng::Node* cell, ssize_t row);
    // The head frame at x `frameX` + its half width on `rowPanel`, with the
    // head of `headNum` when that names a hero row.
    void addHead(eng::Node* rowPanel, float frameX, const std::string& headNum);

    eng::Scale9Sprite* panel = nullptr;
    UILockLayer* lockLayer = nullptr;
    std::string requestBuffer;
    std::string responseText;
    int myRank = 0;
    std::string myHeadNum;
    std::string myNickName;
    std::string myTopScore;
    std::string myInstallUUID;
    eng::Scale9Sprite* errorPanel = nullptr;
    const RowTable& heroRows = GameRecord::shared()->allHeros;  // read in place
    std::vector<std::vector<std::string>> rankingRows;
};
