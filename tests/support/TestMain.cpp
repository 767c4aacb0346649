// Shared main of every test program: always headless, with no real audio,
// whatever the environment says, and the same random draws at every run
// (unless the environment already names a seed); programs the tests start
// inherit this.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TORVANE_RANDOM_SEED", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
