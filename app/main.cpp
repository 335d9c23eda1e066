#include "kit/base/Log.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("cardguide %s\n", CARDGUIDE_VERSION);
            return 0;
        }
    }
    std::printf("cardguide %s\n", CARDGUIDE_VERSION);
    return 0;
}
