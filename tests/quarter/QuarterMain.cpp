// Runs the tests under the program's own application object, so that an exception that escapes a
// window reaches the program's handler and its box, as it does for a user.
#include <gtest/gtest.h>

#include "app/Startup.h"
#include "app/VukApplication.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vuk::applyFormatSettings();
    vuk::app::VukApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
