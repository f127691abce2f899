// SPDX-License-Identifier: MIT
/* How fast a frame of the window's size reaches the X server: plain PutImage against
 * MIT-SHM, each timed until the server has taken the frame (a round trip after the
 * PutImage; the ShmCompletion event for shared memory), the frame changed every time.
 *
 *   presentation [ROUNDS]      (prints one Markdown table row per method and size)
 *
 * Build: cc -O2 -o presentation presentation.c $(pkg-config --cflags --libs xcb xcb-shm)
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

// Times two ways of sending a frame, PutImage and then MIT-SHM, for two window sizes over one
// connection. Both use the same frame buffer and the same array of times, and report sorts that
// array in place, so one method's rounds must be reported before the next method overwrites them.
// Filling the frame stays outside the timed span, while the copy into shared memory counts as part
// of it. A size's window and buffers are released before the next size begins.
static double now_us(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e6 + (double)ts.tv_nsec / 1e3;
}

// Compares instead of subtracting: a difference such as 0.4 µs converted to int would be 0 and
// make unequal times look equal.
static int compare(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

// Reorders the caller's array. The ranks are plain indexes into the sorted times: 500 rounds give
// t[250], t[50] and t[449]. At least one time is needed; main refuses fewer than 10.
static void report(const char* method, int w, int h, double* t, int n) {
    qsort(t, (size_t)n, sizeof *t, compare);
    printf("| %s | %dx%d | %.1f | %.1f | %.1f |\n", method, w, h, t[n / 2], t[n / 10],
           t[n - 1 - n / 10]);
}

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, which the lower limit of 10 then turns away.
    const int rounds = argc > 1 ? atoi(argv[1]) : 500;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c) || rounds < 10)
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_query_extension_reply_t* shm_ext = xcb_get_extension_data(c, &xcb_shm_id);
    printf("| method | frame | median µs | p10 µs | p90 µs |\n|---|---|---:|---:|---:|\n");
    const int sizes[2][2] = {{281, 139}, {562, 278}};
    for (int s = 0; s < 2; ++s) {
        const int w = sizes[s][0], h = sizes[s][1];
        const size_t bytes = (size_t)w * h * 4;
        xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, (uint16_t)w,
                          (uint16_t)h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0,
                          NULL);
        xcb_map_window(c, window);
        xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, window, 0, NULL);
        uint32_t* frame = malloc(bytes);
        double* t = malloc(sizeof(double) * (size_t)rounds);
        const uint32_t max_request = xcb_get_maximum_request_length(c) * 4;
        for (int i = 0; i < rounds; ++i) {
            for (size_t p = 0; p < bytes / 4; ++p)
                frame[p] = 0xff000000u | (uint32_t)(i * 2654435761u + p);
            const double start = now_us();
            // A band is as many whole rows as fit in one request beside its 24-byte header. With a
            // limit of 262140 bytes and a width of 562, that is 262116 / 2248 = 116 rows, so 278
            // rows go out as 116, 116 and 46.
            const int rows = (int)((max_request - 24) / ((size_t)w * 4));
            for (int top = 0; top < h; top += rows) {
                const int band = top + rows > h ? h - top : rows;
                xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, (uint16_t)w,
                              (uint16_t)band, 0, (int16_t)top, 0, 24,
                              (uint32_t)((size_t)band * w * 4), (uint8_t*)(frame + (size_t)top * w));
            }
            // The server handles a connection's requests in order, so this reply cannot arrive
            // before the bands ahead of it are processed. Waiting for it also flushes them.
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
            t[i] = now_us() - start;
        }
        report("PutImage", w, h, t, rounds);
        if (shm_ext && shm_ext->present) {
            const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            void* memory = shmat(id, NULL, 0);
            xcb_shm_seg_t seg = xcb_generate_id(c);
            xcb_shm_attach(c, seg, (uint32_t)id, 0);
            // The server must have attached the segment before it is marked for removal, hence a
            // round trip here. Once marked, it goes away with its last detach.
            free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
            shmctl(id, IPC_RMID, NULL);
            for (int i = 0; i < rounds; ++i) {
                for (size_t p = 0; p < bytes / 4; ++p)
                    frame[p] = 0xff000000u | (uint32_t)(i * 2654435761u + p);
                const double start = now_us();
                memcpy(memory, frame, bytes); /* the frame is drawn elsewhere, as in the program */
                xcb_shm_put_image(c, window, gc, (uint16_t)w, (uint16_t)h, 0, 0, (uint16_t)w,
                                  (uint16_t)h, 0, 0, 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, seg, 0);
                // Waiting for an event does not flush the output buffer; without this the request
                // could stay there and the wait never end.
                xcb_flush(c);
                for (;;) {
                    xcb_generic_event_t* e = xcb_wait_for_event(c);
                    // The mask drops the top bit, which marks events sent by another client. Other
                    // events are freed and passed over; a null event, from a broken connection,
                    // also ends the wait.
                    const int done =
                        e && (e->response_type & 0x7f) == shm_ext->first_event + XCB_SHM_COMPLETION;
                    free(e);
                    if (done || !e)
                        break;
                }
                t[i] = now_us() - start;
            }
            report("MIT-SHM", w, h, t, rounds);
            xcb_shm_detach(c, seg);
            shmdt(memory);
        }
        free(frame);
        free(t);
        xcb_destroy_window(c, window);
    }
    xcb_disconnect(c);
    return 0;
}
