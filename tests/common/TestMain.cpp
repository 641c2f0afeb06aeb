// Shared main of every test program but the display one: widgets run on the offscreen
// platform, so no test needs a display.
#include "TestProgram.h"

int main(int argc, char **argv)
{
    return testsupport::runTestProgram(argc, argv, "offscreen");
}
