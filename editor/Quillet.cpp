// Program entry of Quillet. The windowed editor is assembled here.
#include <cstdio>

int main() {
    std::puts("Quillet: the editor window is not built yet.");
    return 0;
}
