/*
 * Prints a broken invariant to stderr, then kills the process.
 */
#include "kit/base/Check.h"

#include <cstdio>
#include <cstdlib>

namespace kit {

void checkFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    // Flushed first because abort() need not flush streams.
    std::fflush(stderr);
    std::abort();
}

}  // namespace kit
