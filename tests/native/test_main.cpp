// Loads the library's module the way Windows would: static initialisation first (already done
// when main runs), then DllMain's attach; DllMain's detach after the last test.
#include "standin/standin.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    standin::loadModule();
    int result = RUN_ALL_TESTS();
    standin::unloadModule();
    return result;
}
