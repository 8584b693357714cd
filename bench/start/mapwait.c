/* Starts a program and waits until it maps a top-level window of at least a
 * given size on the X server of $DISPLAY; prints the milliseconds from the
 * start to the map, the window's width and height, and the processor time
 * the program used until it was ended (SIGTERM right after the map).
 * Windows smaller than the size (a program's helper windows) do not count.
 * Usage: vln_mapwait MIN-WIDTH MIN-HEIGHT TIMEOUT-SECONDS PROGRAM [ARGS...]
 * Exit status 0 with the time on standard output; 1 when the program ended or
 * the time ran out without such a window; 3 when the display cannot be opened. The X server is expected to run no
 * window manager (a top-level window then reports its own map). */
#define _DEFAULT_SOURCE
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <X11/Xlib.h>

static double nowMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1e6;
}

/* Ends the program and gives the processor time it used, in milliseconds. */
static double endChild(pid_t pid) {
    struct rusage ru;
    memset(&ru, 0, sizeof ru);
    kill(pid, SIGTERM);
    while (wait4(pid, NULL, 0, &ru) < 0 && errno == EINTR) {
    }
    return (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 +
           (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: %s MIN-WIDTH MIN-HEIGHT TIMEOUT-SECONDS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int minW = atoi(argv[1]);
    const int minH = atoi(argv[2]);
    const double timeoutMs = atof(argv[3]) * 1000.0;
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 3;
    }
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const double t0 = nowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return 1;
    }
    if (pid == 0) {
        close(ConnectionNumber(dpy));
        /* Standard output carries the result alone. */
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[4], argv + 4);
        perror(argv[4]);
        _exit(127);
    }

    struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != MapNotify || ev.xmap.event != root) continue;
            XWindowAttributes wa;
            if (!XGetWindowAttributes(dpy, ev.xmap.window, &wa)) continue;
            if (wa.width < minW || wa.height < minH) continue;
            const double t1 = nowMs();
            const double cpu = endChild(pid);
            printf("%.1f %d %d %.1f\n", t1 - t0, wa.width, wa.height, cpu);
            fflush(stdout);
            XCloseDisplay(dpy);
            return 0;
        }
        const double left = timeoutMs - (nowMs() - t0);
        int status;
        if (left <= 0 || waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "%s: no window of %dx%d or more from %s\n", argv[0], minW, minH, argv[4]);
            if (left <= 0) (void)endChild(pid);
            XCloseDisplay(dpy);
            return 1;
        }
        poll(&pfd, 1, left < 20 ? (int)left + 1 : 20);
    }
}
