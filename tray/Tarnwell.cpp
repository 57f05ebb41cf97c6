// Program entry of Tarnwell, the clipboard tray tool.
#include <cstdio>

int main() {
    std::puts("Tarnwell: the tray tool is not built yet.");
    return 0;
}
