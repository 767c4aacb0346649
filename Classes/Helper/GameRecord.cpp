#include "GameRecord.h"

GameRecord* GameRecord::shared() {
    static GameRecord* record = new GameRecord();
    return record;
}
