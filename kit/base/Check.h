#pragma once

// Our own invariants only; never outside data. Both abort with file and line.
#define KIT_CHECK(cond)                                    \
    do {                                                   \
        if (!(cond)) {                                     \
            ::kit::checkFailed(#cond, __FILE__, __LINE__); \
        }                                                  \
    } while (false)

#ifdef NDEBUG
#define KIT_DCHECK(cond) \
    do {                 \
    } while (false)
#else
#define KIT_DCHECK(cond) KIT_CHECK(cond)
#endif

namespace kit {

[[noreturn]] void checkFailed(const char* condition, const char* file, int line);

}  // namespace kit
