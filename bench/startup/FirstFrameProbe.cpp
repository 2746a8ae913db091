// Preloaded into a program under measurement (LD_PRELOAD): at the program's first SDL_RenderPresent it
// writes, to the file descriptor named by CINESTORY_PROBE_FD, the monotonic clock when the loader had
// finished (this library's constructor, run before main), when the first frame was presented, and how many
// shared objects were loaded by then, then ends the program at once. Nothing after the first frame counts.
#include <dlfcn.h>
#include <link.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double Now()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double g_LoadedAt = 0;

__attribute__((constructor)) void MarkLoaded() { g_LoadedAt = Now(); }

int CountObject(dl_phdr_info* info, std::size_t, void* count)
{
    // The main program and the vDSO have no file name of their own.
    if (info->dlpi_name && info->dlpi_name[0])
        ++*static_cast<int*>(count);
    return 0;
}

}

extern "C" void SDL_RenderPresent(void* renderer)
{
    using Present = void (*)(void*);
    static auto const real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real)
        real(renderer);
    double const presentedAt = Now();
    int objects = 0;
    dl_iterate_phdr(CountObject, &objects);
    if (char const* fd = std::getenv("CINESTORY_PROBE_FD")) {
        char line[160];
        int const length = std::snprintf(line, sizeof line, "%.6f %.6f %d\n", g_LoadedAt, presentedAt, objects - 1);
        if (length > 0)
            (void)!write(std::atoi(fd), line, static_cast<std::size_t>(length));
    }
    _exit(0);
}
