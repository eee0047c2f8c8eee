// A slow disk for the end-to-end tests, loaded into the program with LD_PRELOAD: every
// fdatasync takes VANTREL_TEST_SLOW_SYNC_MS milliseconds longer than the disk needs, so that two
// saves of two programs overlap for certain.
#include <cstdlib>
#include <ctime>

#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) int fdatasync(int fd) {
    using Sync = int (*)(int);
    static const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, "fdatasync"));
    if (const char* delay = std::getenv("VANTREL_TEST_SLOW_SYNC_MS")) {
        const long milliseconds = std::strtol(delay, nullptr, 10);
        timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1'000'000};
        while (::nanosleep(&pause, &pause) != 0) {
        }
    }
    return real(fd);
}
