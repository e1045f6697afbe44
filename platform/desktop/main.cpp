#include <cstdio>

int main() {
    std::puts("Pinwheel");
    return 0;
}
