// window_picture WINDOW X Y WIDTH HEIGHT: prints a checksum of the pixels the X server shows in the rectangle of
// the window (an id as xdotool gives it), so that a script can tell whether two pictures are the same without
// an image tool. Exits 1 when the window cannot be read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: window_picture WINDOW X Y WIDTH HEIGHT\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    const int width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || width <= 0 || height <= 0) return 1;
    // A window that goes meanwhile is an X error, which must not end the process before it says so.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return 1;
    // FNV-1a over the pixel values, row by row.
    std::uint64_t sum = 1469598103934665603ull;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            for (int byte = 0; byte < 4; ++byte) {
                sum ^= (pixel >> (8 * byte)) & 0xffu;
                sum *= 1099511628211ull;
            }
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    std::printf("%016llx\n", static_cast<unsigned long long>(sum));
    return 0;
}
