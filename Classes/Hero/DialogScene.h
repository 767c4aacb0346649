// STAND-IN confirmation dialog: keeps its kind and texts, logs its factory's
// name and goes back to a new battle scene on a tap. The real dialog
// replaces this file under the same name and keeps the accessors below.
#pragma once

#include <string>

#include "StandInScreen.h"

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

class DialogScene : public StandInScreen {
public:
    // Null when the initialisation fails.
    static DialogScene* create();
    // Builds the dialog of kind `type` with its message and two extra texts (UTF-8).
    void initUI(std::string text1, std::string text2, std::string text3, int type);

    int getDialogType() const { return dialogType; }
    const std::string& getText1() const { return text1; }
    const std::string& getText2() const { return text2; }
    const std::string& getText3() const { return text3; }

private:
    int dialogType = 0;
    std::string text1, text2, text3;
};
