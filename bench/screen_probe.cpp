// Watches the X screen from outside, the way a player's eye would: starts a command and
// reports how long it took until a colour covers a given share of the screen. Both sides of
// a comparison are watched by this same program, so its own cost is the same for both.
//
// usage: bench_screen_probe (--colour RRGGBB --share F | --png FILE) [--trigger]
//                           [--timeout MS] -- COMMAND [ARGS...]
//   --colour/--share  shown when at least share F (0..1) of the screen has exactly this colour
//   --png             shown when the picture's commonest opaque colour covers half as much of
//                     the screen as the picture itself holds
//   --trigger         the command only sets things going (a key press): its exit is no failure
// Prints "pid N" once the command runs, then one of "shown MS at SECONDS", "exited CODE" or
// "timeout" (MS: milliseconds from just before the command was started; SECONDS: the moment on
// the monotonic clock). The command keeps running
// after the report; stopping it is the caller's business.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <cairo.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRowStep = 4; // every fourth row of the screen is looked at

struct Target {
    uint32_t rgb = 0;
    double share = 0;
};

bool TargetFromPng(const char* file, int screenPixels, Target& target)
{
    cairo_surface_t* png = cairo_image_surface_create_from_png(file);
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "screen_probe: cannot read %s\n", file);
        return false;
    }
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    const int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    std::map<uint32_t, long> counts;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) == 0xff)
                ++counts[row[x] & 0xffffff];
    }
    cairo_surface_destroy(png);
    long best = 0;
    for (const auto& [rgb, count] : counts)
        if (count > best) {
            best = count;
            target.rgb = rgb;
        }
    target.share = 0.5 * static_cast<double>(best) / screenPixels;
    return best > 0;
}

// The screen's pixels, fetched through shared memory when the server offers it.
class ScreenGrabber {
public:
    explicit ScreenGrabber(Display* display) : display_(display)
    {
        const int screen = DefaultScreen(display);
        root_ = RootWindow(display, screen);
        width_ = DisplayWidth(display, screen);
        height_ = DisplayHeight(display, screen);
        if (XShmQueryExtension(display)) {
            image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                     ZPixmap, nullptr, &shm_, width_, height_);
            shm_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
            shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
            shm_.readOnly = False;
            XShmAttach(display, &shm_);
            XSync(display, False);
            shmctl(shm_.shmid, IPC_RMID, nullptr);
        }
    }
    ~ScreenGrabber()
    {
        if (image_) {
            XShmDetach(display_, &shm_);
            XDestroyImage(image_);
            shmdt(shm_.shmaddr);
        }
    }
    int Pixels() const { return width_ * height_; }

    // Share of the looked-at pixels that have exactly this colour.
    double Share(uint32_t rgb)
    {
        XImage* image = Grab();
        if (!image)
            return 0;
        long hits = 0, seen = 0;
        for (int y = 0; y < height_; y += kRowStep) {
            const auto* row = reinterpret_cast<const uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < width_; ++x)
                hits += (row[x] & 0xffffff) == rgb;
            seen += width_;
        }
        Release(image);
        return static_cast<double>(hits) / seen;
    }

private:
    XImage* Grab()
    {
        if (!image_)
            return XGetImage(display_, root_, 0, 0, width_, height_, AllPlanes, ZPixmap);
        XShmGetImage(display_, root_, image_, 0, 0, AllPlanes);
        return image_;
    }
    void Release(XImage* image)
    {
        if (image && image != image_)
            XDestroyImage(image);
    }

    Display* display_;
    Window root_;
    int width_, height_;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
};

int Usage()
{
    std::fprintf(stderr, "usage: bench_screen_probe (--colour RRGGBB --share F | --png FILE) [--trigger] "
                         "[--timeout MS] -- COMMAND [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Target target;
    const char* png = nullptr;
    bool trigger = false;
    long timeoutMs = 60000;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--colour") == 0 && i + 1 < argc)
            target.rgb = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 16));
        else if (std::strcmp(argv[i], "--share") == 0 && i + 1 < argc)
            target.share = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            png = argv[++i];
        else if (std::strcmp(argv[i], "--trigger") == 0)
            trigger = true;
        else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
            timeoutMs = std::atol(argv[++i]);
        else
            return Usage();
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screen_probe: no X display\n");
        return 1;
    }
    ScreenGrabber grabber(display);
    if (i + 1 >= argc)
        return Usage();
    char** command = argv + i + 1;

    if (png && !TargetFromPng(png, grabber.Pixels(), target))
        return 1;
    if (target.share <= 0)
        return Usage();
    if (grabber.Share(target.rgb) >= target.share) {
        std::fprintf(stderr, "screen_probe: the colour is on the screen already\n");
        return 1;
    }

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0); // the caller stops the command with its whole process group
        dup2(2, 1);    // the reports alone go to the caller's pipe, which must end with this probe
        execvp(command[0], command);
        _exit(127);
    }
    std::printf("pid %d\n", child);
    std::fflush(stdout);

    bool running = true;
    while (true) {
        const long elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        if (grabber.Share(target.rgb) >= target.share) {
            // "at": the moment on the system's monotonic clock, to match with other observers
            std::printf("shown %.1f at %.6f\n", elapsed / 1000.0,
                        std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
            break;
        }
        int status = 0;
        if (running && waitpid(child, &status, WNOHANG) == child) {
            running = false;
            if (!trigger) {
                std::printf("exited %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
                break;
            }
        }
        if (elapsed / 1000 > timeoutMs) {
            std::printf("timeout\n");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::fflush(stdout);
    return 0; // the display goes with the process: the grabber still holds its shared memory
}
