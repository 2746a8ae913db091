// The floor for start-up: the least a program does to show a frame in an SDL2 window (start SDL's video,
// open a window and a renderer, clear, present). Linked to SDL2 as any SDL2 program is, so that its start
// pays for loading SDL2 and what it needs. SDL's headers stay in the engine: the few calls made here are
// declared with their stable C signatures.
#include <cstdint>

extern "C" {
int SDL_Init(std::uint32_t flags);
void* SDL_CreateWindow(char const* title, int x, int y, int width, int height, std::uint32_t flags);
void* SDL_CreateRenderer(void* window, int index, std::uint32_t flags);
int SDL_PollEvent(void* event);
int SDL_SetRenderDrawColor(void* renderer, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
int SDL_RenderClear(void* renderer);
void SDL_RenderPresent(void* renderer);
void SDL_DestroyRenderer(void* renderer);
void SDL_DestroyWindow(void* window);
void SDL_Quit();
}

int main()
{
    constexpr std::uint32_t kINIT_VIDEO = 0x20;
    constexpr int kCENTERED = 0x2FFF0000;
    constexpr std::uint32_t kRENDERER_ACCELERATED = 0x2;
    if (SDL_Init(kINIT_VIDEO) != 0)
        return 1;
    void* window = SDL_CreateWindow("Bare SDL2 window", kCENTERED, kCENTERED, 1280, 720, 0);
    void* renderer = window ? SDL_CreateRenderer(window, -1, kRENDERER_ACCELERATED) : nullptr;
    if (!renderer && window)
        renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer)
        return 1;
    alignas(8) unsigned char event[128];
    for (int frame = 0; frame < 2; ++frame) {
        while (SDL_PollEvent(event) != 0) {
        }
        SDL_SetRenderDrawColor(renderer, 24, 24, 28, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
