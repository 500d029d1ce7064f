// Program entry point.
#include "app/Startup.h"

int main(int argc, char** argv)
{
    return vuk::runProgram(argc, argv);
}
