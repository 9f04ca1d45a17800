/*
 * Passes once the dialogs header compiles and the test program runs.
 */
#include <gtest/gtest.h>
#include "platform/Dialogs.h"
TEST(Smoke, Builds) { SUCCEED(); }
