// SPDX-License-Identifier: MIT
/* Starts a program and reports, from outside it, when its window shows its first frame.
 *
 *   first_frame --name TITLE [--probe X,Y,RRGGBB] [--settle MS] [--timeout S] -- PROGRAM ARGS...
 *
 * Watches the root window of $DISPLAY for a mapped top-level window titled exactly TITLE,
 * then polls the window's pixels every millisecond. The frame is complete when the pixel at
 * window coordinates (X, Y) has colour RRGGBB, or, without --probe, at the last change of
 * the window's content before it stayed unchanged for MS milliseconds (default 200).
 * Prints one line, "pid=P window=0xW map_ms=M frame_ms=F cpu_ms=C", times measured from just
 * before the program was spawned, C the CPU all the program's threads had used when its frame
 * was seen (/proc/P/task/T/schedstat, in nanoseconds, not clock ticks), then keeps the program running until stdin closes and ends it
 * (SIGTERM, a bounded wait, SIGKILL). Exit status 1 and "timeout" when no frame came.
 *
 * Build: cc -O2 -o first_frame first_frame.c -lX11
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

/* CPU time of all the threads of a process, from their schedstat (nanoseconds on CPU). */
static double cpu_ms_of(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* tasks = opendir(path);
    if (!tasks)
        return -1;
    double total = 0;
    struct dirent* task;
    while ((task = readdir(tasks)) != NULL) {
        if (task->d_name[0] == '.')
            continue;
        char stat_path[128];
        snprintf(stat_path, sizeof stat_path, "/proc/%d/task/%s/schedstat", (int)pid,
                 task->d_name);
        FILE* f = fopen(stat_path, "r");
        unsigned long long ns = 0;
        if (f && fscanf(f, "%llu", &ns) == 1)
            total += (double)ns / 1e6;
        if (f)
            fclose(f);
    }
    closedir(tasks);
    return total;
}

/* A window that vanishes between our events and our requests is not an error here. */
static int ignore_x_error(Display* dpy, XErrorEvent* e) {
    (void)dpy;
    (void)e;
    return 0;
}

static int has_name(Display* dpy, Window w, const char* want) {
    Atom net_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    int match = 0;
    if (XGetWindowProperty(dpy, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        match = type == utf8 && strlen(want) == count && memcmp(data, want, count) == 0;
        XFree(data);
        if (type == utf8)
            return match;
    }
    char* name = NULL;
    if (XFetchName(dpy, w, &name) && name) {
        match = strcmp(name, want) == 0;
        XFree(name);
    }
    return match;
}

static int is_viewable(Display* dpy, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

static void end_child(pid_t pid) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

/* Packed 0xRRGGBB of a 24-bit TrueColor pixel; the other visuals are not ours. */
static unsigned long rgb_at(XImage* img, int x, int y) {
    return XGetPixel(img, x, y) & 0xffffffUL;
}

int main(int argc, char** argv) {
    const char* name = NULL;
    int probe = 0, px = 0, py = 0;
    unsigned long want = 0;
    double settle_ms = 200, timeout_ms = 20000;
    int i = 1;
    for (; i < argc; ++i) {
        if (!strcmp(argv[i], "--") && i + 1 < argc) {
            ++i;
            break;
        } else if (!strcmp(argv[i], "--name") && i + 1 < argc) {
            name = argv[++i];
        } else if (!strcmp(argv[i], "--probe") && i + 1 < argc) {
            if (sscanf(argv[++i], "%d,%d,%lx", &px, &py, &want) != 3) {
                fprintf(stderr, "first_frame: --probe wants X,Y,RRGGBB\n");
                return 2;
            }
            probe = 1;
        } else if (!strcmp(argv[i], "--settle") && i + 1 < argc) {
            settle_ms = atof(argv[++i]);
        } else if (!strcmp(argv[i], "--timeout") && i + 1 < argc) {
            timeout_ms = atof(argv[++i]) * 1e3;
        } else {
            fprintf(stderr, "usage: first_frame --name TITLE [--probe X,Y,RRGGBB] [--settle MS] "
                            "[--timeout S] -- PROGRAM ARGS...\n");
            return 2;
        }
    }
    if (!name || i >= argc) {
        fprintf(stderr, "first_frame: need --name and a program\n");
        return 2;
    }

    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "first_frame: cannot open display\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_error);
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    pid_t pid;
    double t0 = now_ms();
    /* The program's own output must not mix with this helper's report. */
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    int err = posix_spawnp(&pid, argv[i], &actions, NULL, &argv[i], environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err) {
        fprintf(stderr, "first_frame: cannot start %s: %s\n", argv[i], strerror(err));
        return 2;
    }

    /* Phase 1: the window, mapped and named. Toolkits may name it just after mapping. */
    Window win = 0;
    double map_ms = 0;
    while (!win) {
        while (!win && XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            Window w = 0;
            if (ev.type == CreateNotify && ev.xcreatewindow.parent == root)
                XSelectInput(dpy, ev.xcreatewindow.window, PropertyChangeMask);
            else if (ev.type == MapNotify && ev.xmap.event == root)
                w = ev.xmap.window;
            else if (ev.type == PropertyNotify)
                w = ev.xproperty.window;
            if (w && has_name(dpy, w, name) && is_viewable(dpy, w)) {
                win = w;
                map_ms = now_ms() - t0;
            }
        }
        if (win)
            break;
        if (now_ms() - t0 > timeout_ms || waitpid(pid, NULL, WNOHANG) == pid)
            goto failed;
        usleep(500);
    }

    /* Phase 2: the first complete frame. */
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, win, &attrs);
    double frame_ms = -1, frame_cpu_ms = -1;
    XImage* last = NULL;
    double last_change = now_ms() - t0;
    while (frame_ms < 0) {
        double t = now_ms() - t0;
        if (probe) {
            XImage* img = XGetImage(dpy, win, px, py, 1, 1, AllPlanes, ZPixmap);
            if (img) {
                if (rgb_at(img, 0, 0) == want) {
                    frame_ms = t;
                    frame_cpu_ms = cpu_ms_of(pid);
                }
                XDestroyImage(img);
            }
        } else {
            XImage* img = XGetImage(dpy, win, 0, 0, (unsigned)attrs.width, (unsigned)attrs.height,
                                    AllPlanes, ZPixmap);
            if (img) {
                size_t size = (size_t)img->bytes_per_line * (size_t)img->height;
                if (!last || memcmp(last->data, img->data, size) != 0) {
                    if (last)
                        XDestroyImage(last);
                    last = img;
                    last_change = t;
                } else {
                    XDestroyImage(img);
                    if (t - last_change >= settle_ms) {
                        frame_ms = last_change;
                        frame_cpu_ms = cpu_ms_of(pid); /* late by the settle time */
                    }
                }
            }
        }
        if (frame_ms >= 0)
            break;
        if (t > timeout_ms || waitpid(pid, NULL, WNOHANG) == pid)
            goto failed;
        usleep(1000);
    }
    if (last)
        XDestroyImage(last);

    printf("pid=%d window=0x%lx map_ms=%.3f frame_ms=%.3f cpu_ms=%.3f\n", (int)pid,
           (unsigned long)win, map_ms, frame_ms, frame_cpu_ms);
    fflush(stdout);
    char buf[256];
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        break;
    }
    end_child(pid);
    XCloseDisplay(dpy);
    return 0;

failed:
    printf("timeout\n");
    fflush(stdout);
    end_child(pid);
    XCloseDisplay(dpy);
    return 1;
}
