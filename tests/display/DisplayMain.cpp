// Main of the display program: the real window on a real X server (the xcb platform),
// where what the user sees can differ from what a widget renders on request. CTest runs
// it under xvfb-run; run by hand, it needs an X display as well.
#include "TestProgram.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "test_display needs an X display; run it as\n"
                             "  xvfb-run -a -s \"-screen 0 1600x1000x24\" %s\n", argv[0]);
        return 1;
    }
    return testsupport::runTestProgram(argc, argv, "xcb");
}
