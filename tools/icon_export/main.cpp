// icon_export: writes the image of an .ico file that has exactly the asked size as a PNG, so the
// desktop's icon theme shows the same pixels as the program's windows and tray. Reads the icon
// with the platform's own icon reader: what the package ships is what the program decodes.
//
//   icon_export <in.ico> <size> <out.png>
#include "platform/user/icon_file.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_export <in.ico> <size> <out.png>\n");
        return 2;
    }
    const int size = std::atoi(argv[2]);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "icon_export: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> ico((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto entry = icons::PickIcoEntry(ico.data(), ico.size(), size, size);
    if (!entry || entry->width != size || entry->height != size) {
        // A scaled picture would pass for the real one: only an image of the exact size will do.
        std::fprintf(stderr, "icon_export: %s has no %d x %d image\n", argv[1], size, size);
        return 1;
    }
    cairo_surface_t* image = icons::DecodeIcoImage(entry->data, entry->size);
    if (!image) {
        std::fprintf(stderr, "icon_export: the %d x %d image of %s is damaged\n", size, size, argv[1]);
        return 1;
    }
    const cairo_status_t status = cairo_surface_write_to_png(image, argv[3]);
    cairo_surface_destroy(image);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "icon_export: cannot write %s: %s\n", argv[3], cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
