// Program entry of Tarnwell, the clipboard tray tool.
#include "tray/TarnwellRun.h"

int main(int argc, char** argv) {
    return Tarnwell::RunTarnwell(argc, argv);
}
