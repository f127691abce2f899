// SPDX-License-Identifier: MIT
/* The physical limit of Swatchwell's start-up: a program that does nothing but put a frame
 * captured from Swatchwell (same scale, same server) on a window of its size, with one
 * PutImage. No drawing, no fonts, no toolkit, linked statically where the libraries allow:
 * what exec to a first frame of these pixels costs at the least on this machine.
 *
 *   frame_blit FRAME    (title "Swatchwell frame"; runs until killed)
 *
 * FRAME is "SWFRAME W H\n" and then W * H 32-bit pixels as the server's ZPixmap holds them
 * (startup.py writes it from an xwd capture of Swatchwell's window).
 *
 * Build: cc -O2 -static -o frame_blit frame_blit.c -lxcb -lXau -lXdmcp
 *    or, without the static libraries: cc -O2 -o frame_blit frame_blit.c $(pkg-config --libs xcb)
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

static xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t atom = r ? r->atom : XCB_NONE;
    free(r);
    return atom;
}

/* The whole file, or NULL. */
static unsigned char* read_all(const char* path, size_t* size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        if (fd >= 0)
            close(fd);
        return NULL;
    }
    unsigned char* data = malloc((size_t)info.st_size);
    size_t got = 0;
    while (data && got < (size_t)info.st_size) {
        const ssize_t n = read(fd, data + got, (size_t)info.st_size - got);
        if (n <= 0)
            break;
        got += (size_t)n;
    }
    close(fd);
    if (!data || got != (size_t)info.st_size) {
        free(data);
        return NULL;
    }
    *size = got;
    return data;
}

int main(int argc, char** argv) {
    size_t size = 0;
    unsigned char* file = argc == 2 ? read_all(argv[1], &size) : NULL;
    int width = 0, height = 0, header = 0;
    if (!file || sscanf((const char*)file, "SWFRAME %d %d\n%n", &width, &height, &header) != 2 ||
        header == 0 || width <= 0 || height <= 0 ||
        size - (size_t)header != (size_t)width * (size_t)height * 4) {
        fprintf(stderr, "usage: frame_blit FRAME (\"SWFRAME W H\\n\" and W * H pixels)\n");
        return 2;
    }
    const unsigned char* pixels = file + header;

    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 30, 50, (uint16_t)width,
                      (uint16_t)height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char* title = "Swatchwell frame";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        (uint32_t)strlen(title), title);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_NAME"),
                        intern(c, "UTF8_STRING"), 8, (uint32_t)strlen(title), title);
    xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, NULL);
    xcb_map_window(c, window);
    /* Put again on each exposure, as any window must; without a window manager the first
     * put is the one that shows. */
    for (;;) {
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, (uint16_t)width, (uint16_t)height,
                      0, 0, 0, screen->root_depth, (uint32_t)((size_t)width * (size_t)height * 4),
                      pixels);
        xcb_flush(c);
        xcb_generic_event_t* event;
        do {
            event = xcb_wait_for_event(c);
            if (event == NULL)
                return 0;
            const int expose = (event->response_type & 0x7f) == XCB_EXPOSE;
            free(event);
            if (expose)
                break;
        } while (1);
    }
}
