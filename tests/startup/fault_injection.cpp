// Preloaded into the program by the crash tests: SIGUSR2, which the program
// leaves alone, makes it fault on its main thread as BIO_TEST_FAULT says:
// "null" writes through a null pointer at 0x718, "stack" recurses until its
// stack is gone.

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool g_overflow = false;
// Read at run time, so that the compiler sees neither the null pointer nor
// a recursion without end.
volatile std::uintptr_t g_address = 0x718;
volatile bool g_deep = true;

// Not a tail call, so every level takes a frame of the stack.
int recurse(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return g_deep ? recurse(depth + 1) + frame[0] : frame[0];
}

void fault(int)
{
    if (g_overflow)
        recurse(0);
    *reinterpret_cast<volatile int*>(g_address) = 0;
}

__attribute__((constructor)) void install()
{
    const char* kind = std::getenv("BIO_TEST_FAULT");
    g_overflow = kind && std::strcmp(kind, "stack") == 0;
    std::signal(SIGUSR2, fault);
}

}
