// The program's entry point.
#include "engine/ScreenState.h"
#include "frame/Frame.h"
#include "platform/Platform.h"

#include <string>

// Joins the arguments with single spaces into one command line for WinMain, whose result becomes
// the exit status; if PlatInit fails it returns 1 before WinMain runs.
int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    if (!PlatInit()) return 1;
    int status = WinMain(commandLine.c_str());
    PlatShutdown();
    return status;
}
