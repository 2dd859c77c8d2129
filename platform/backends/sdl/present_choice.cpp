// The present path chosen from the environment variable, the GPU devices, and the
// OpenGL renderer that the display offers. The renderer is probed in a child process:
// a software rasteriser loaded into the game itself would stay mapped (tens of
// megabytes) although the game then never draws with it.
#include "sdl/present_choice.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool chosen = false;
bool told = false;
PresentPath path = PresentPath::WindowSurface;
std::string reason;

// Whether the machine has a GPU device at all (a DRM node or NVIDIA's own).
bool HasGpuDevice() {
    if (access("/dev/nvidia0", F_OK) == 0) {
        return true;
    }
    DIR *devices = opendir("/dev/dri");
    if (!devices) {
        return false;
    }
    bool found = false;
    while (const dirent *entry = readdir(devices)) {
        if (std::strncmp(entry->d_name, "card", 4) == 0 ||
            std::strncmp(entry->d_name, "renderD", 7) == 0) {
            found = true;
            break;
        }
    }
    closedir(devices);
    return found;
}

// The OpenGL renderer's name on a small hidden window, or "" where OpenGL cannot
// be started.
std::string OpenGlRenderer() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return "";
    }
    SDL_Window *probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) {
        return "";
    }
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const GLubyte *(APIENTRY *)(GLenum);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const GLubyte *renderer = getString ? getString(GL_RENDERER) : nullptr;
        if (renderer) {
            name = reinterpret_cast<const char *>(renderer);
        }
        SDL_GL_DeleteContext(context);
    }
    return name;
}

// OpenGlRenderer in a child process, which ends right after it has written the
// name. The game is one thread until its video starts, so the child may use SDL.
std::string OpenGlRendererApart() {
    int ends[2];
    if (pipe(ends) != 0) {
        return "";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const std::string name = OpenGlRenderer();
        const ssize_t written = write(ends[1], name.data(), name.size());
        _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 1);
    }
    close(ends[1]);
    std::string name;
    if (child > 0) {
        pollfd wait{ends[0], POLLIN, 0};
        char buffer[256];
        // A display that never answers is given a few seconds.
        while (poll(&wait, 1, 5000) == 1) {
            const ssize_t got = read(ends[0], buffer, sizeof buffer);
            if (got <= 0 || name.size() > 1024) {
                break;
            }
            name.append(buffer, static_cast<std::size_t>(got));
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(ends[0]);
    return name;
}

void Say(const char *why, const std::string &renderer = "") {
    reason = why + renderer;
}

void Decide() {
    const char *forced = SDL_getenv("BRINTO_PRESENT");
    if (forced && (SDL_strcmp(forced, "surface") == 0 || SDL_strcmp(forced, "texture") == 0)) {
        path =
            SDL_strcmp(forced, "texture") == 0 ? PresentPath::Texture : PresentPath::WindowSurface;
        Say("BRINTO_PRESENT");
        return;
    }
    if (forced && *forced) {
        std::fprintf(stderr,
                     BRINTO_GAME_FILE
                     ": BRINTO_PRESENT=%s is neither surface nor texture; choosing "
                     "by the machine\n",
                     forced);
    }
    path = PresentPath::WindowSurface;
    const char *driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0)) {
        Say("no GPU behind SDL's video driver ", driver);
        return;
    }
    if (!HasGpuDevice()) {
        Say("no GPU device on this machine");
        return;
    }
    const std::string renderer = OpenGlRendererApart();
    if (renderer.empty()) {
        Say("no OpenGL on this display");
    } else if (IsSoftwareRasteriser(renderer.c_str())) {
        Say("OpenGL here is a software rasteriser: ", renderer);
    } else {
        path = PresentPath::Texture;
        Say("OpenGL here is ", renderer);
    }
}

} // namespace

PresentPath ChoosePresentPath() {
    if (!chosen) {
        Decide();
        chosen = true;
    }
    return path;
}

void TellPresentPath() {
    if (chosen && !told) {
        std::fprintf(stderr, BRINTO_GAME_FILE ": presenting through %s (%s)\n",
                     path == PresentPath::Texture ? "a texture" : "the window surface",
                     reason.c_str());
        told = true;
    }
}

// Mesa's and others' rasterisers that run on the CPU, by the words their names carry.
bool IsSoftwareRasteriser(const char *renderer) {
    std::string name = renderer;
    for (char &c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char *software :
         {"llvmpipe", "softpipe", "software", "swrast", "lavapipe", "swiftshader"}) {
        if (name.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}
