// SPDX-License-Identifier: MIT
#include "app/thumbnailer/thumbnail.h"

#include "platform/support/fd.h"

#include <cairo.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

cairo_status_t write_to_fd(void* closure, const unsigned char* data, unsigned int length) {
    return write_all(*static_cast<int*>(closure), data, length) == 0 ? CAIRO_STATUS_SUCCESS
                                                                     : CAIRO_STATUS_WRITE_ERROR;
}

// The output file, opened for writing. The caller may have made it and
// read it back through its own descriptor, so an existing regular file is
// written in place; a missing one is created. A link, FIFO or device at
// the name is refused, never written through.
int open_output(const std::string& path, bool* created) {
    *created = false;
    int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        *created = fd >= 0;
    }
    struct stat info {};
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ftruncate(fd, 0) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool write_thumbnail(rgb_color colour, int size, const std::string& output) {
    if (size < 1 || size > thumbnail_max_size || output.empty())
        return false;
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    {
        std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), colour.red / 255.0, colour.green / 255.0,
                             colour.blue / 255.0);
        cairo_paint(cr.get());
    }
    cairo_surface_flush(surface.get());

    bool created = false;
    int fd = open_output(output, &created);
    if (fd < 0)
        return false;
    const bool written =
        cairo_surface_write_to_png_stream(surface.get(), write_to_fd, &fd) == CAIRO_STATUS_SUCCESS;
    if (close(fd) != 0 || !written) {
        if (created)
            unlink(output.c_str());
        return false;
    }
    return true;
}
