// Crashes on purpose: a test that runs it checks that a crash under the tests' Wine set-up ends the process
// at once, with Wine's message, instead of holding it in a debugger until the test's timeout.
#include <cstdint>
#include <cstdio>

int main()
{
    std::puts("crashing on purpose");
    std::fflush(stdout);
    volatile const int* nowhere = reinterpret_cast<const int*>(UINTPTR_MAX);
    return *nowhere;
}
