// The game's one confirmation dialog: a full screen with the dialog's title
// word, a message panel and the buttons of its kind. The hero detail page
// asks to deploy, withdraw or decline a hero and says when the knives do
// not suffice; the level map gives notices and asks to enter a level; the
// main menu says that the ranking is locked. Every button that leaves the
// dialog replaces the running scene with a fresh screen.
#pragma once

#include <string>

#include "base/Geometry.h"
#include "scene/Layer.h"

namespace eng {
class MenuItem;
class Scene;
}  // namespace eng

// The kinds of the dialog.
enum DialogType {
    DIALOG_DEPLOY_HERO = 1,
    DIALOG_MAP_NOTICE = 2,
    DIALOG_ENTER_LEVEL = 3,
    DIALOG_LEAVE_HERO = 4,
    DIALOG_LIGHTNING_LACK = 5,
    DIALOG_DECLINE_HERO = 6,
    DIALOG_RANKING_LOCK = 7,
};

class DialogScene : public eng::LayerColor {
public:
    // Button tags: OK, Cancel, close back to the map, close to the hero list,
    // buy, close back to the main menu.
    enum ButtonTag { TAG_OK = 1, TAG_CANCEL = 2, TAG_TO_MAP = 3, TAG_TO_HERO_LIST = 4, TAG_BUY = 5, TAG_TO_MENU = 7 };

    // Null when the initialisation fails.
    static DialogScene* create();
    // A new scene holding a new dialog built with these texts and kind.
    static eng::Scene* createScene(std::string text1, std::string text2, std::string text3, int type);
    ~DialogScene() override;
    bool init() override;

    // Builds the dialog of kind `type`: text1 is the message, text2 and text3
    // the kind's values (all UTF-8). Called once, right after create.
    void initUI(std::string text1, std::string text2, std::string text3, int type);
    // Every button's callback; the sender's tag decides.
    void menuBack(eng::Ref* sender);

    // Pays `price` knives for a deployed hero: from the free knives while
    // they suffice, otherwise the rest from the bought ones and the free
    // count set to 0 (written only when it was not 0 already).
    static void payKnives(int price);

    int getDialogType() const { return dialogType; }
    const std::string& getText1() const { return text1; }
    const std::string& getText2() const { return text2; }
    const std::string& getText3() const { return text3; }

protected:
    DialogScene() = default;

private:
    void addCloseButton(int tag, eng::MenuItem* buy);
    void onOk();
    void onCancel();
    void switchTo(eng::Scene* next);

    eng::Size winSize;
    int dialogType = 0;
    std::string text1, text2, text3;
    bool leaving = false;  // a button has queued the next screen
};
