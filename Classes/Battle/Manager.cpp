/*
 * A function-local static makes every call return the same registry object.
 */
#include "Manager.h"

Manager* Manager::getInstance() {
    static Manager* instance = new Manager();
    return instance;
}
