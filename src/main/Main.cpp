// Program entry of the viewer.
#include "OrrimoVersion.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("%s %s\n", ORRIMO_NAME, ORRIMO_VERSION);
    return 0;
}
