// The torvane program. Until the application shell lands it only checks that
// the engine links and exits.
#include "base/Log.h"

int main() {
    eng::log("torvane: engine base linked");
    return 0;
}
