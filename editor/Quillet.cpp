// Program entry of Quillet, the editor.
#include "editor/QuilletRun.h"

int main(int argc, char** argv) {
    return Quillet::RunQuillet(argc, argv);
}
