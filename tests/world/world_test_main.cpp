// The tests of the rules alone: this binary links the world and the pilots
// with every object of their libraries, and nothing of the cockpit or the
// shell, so a rule that reaches upwards fails to link here. The rules need
// no window, no data file and no pictures: a ship or planet without
// pictures is a point.
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
