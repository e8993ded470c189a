// A small X client for the display wrapper's test (with-display-test.sh), on
// the display that $DISPLAY names:
//   tonvale_x_probe act X Y      maps a window, moves the pointer to X,Y (a
//                                warp, then XTEST's motion to X+1,Y+1, as the
//                                hosted editor test moves it) and prints the
//                                display's name and where the pointer is
//   tonvale_x_probe watch READY  writes READY once it watches the root window,
//                                then until its input ends counts the windows
//                                made or mapped there, and prints that count
//                                and whether the pointer moved
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
bool pointerOf (Display* display, int& x, int& y)
{
    Window root = 0, child = 0;
    int winX = 0, winY = 0;
    unsigned int mask = 0;
    return XQueryPointer (display, DefaultRootWindow (display), &root, &child, &x, &y, &winX, &winY, &mask) != 0;
}

int act (Display* display, int x, int y)
{
    const Window window = XCreateSimpleWindow (display, DefaultRootWindow (display), 10, 10, 200, 100, 0, 0, 0);
    XStoreName (display, window, "tonvale display probe");
    XSelectInput (display, window, StructureNotifyMask);
    XMapWindow (display, window);
    for (XEvent event;;)
    {
        XNextEvent (display, &event);
        if (event.type == MapNotify)
            break;
    }
    XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, x, y);
    // Kept loaded: the extension leaves its hooks in the display's connection.
    bool xtest = false;
    if (void* library = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        using Motion = int (*) (Display*, int, int, int, unsigned long);
        if (auto motion = reinterpret_cast<Motion> (dlsym (library, "XTestFakeMotionEvent")))
            xtest = motion (display, -1, x + 1, y + 1, 0) != 0;
    }
    XSync (display, False);
    int px = 0, py = 0;
    pointerOf (display, px, py);
    std::printf ("%s pointer %d,%d%s\n", DisplayString (display), px, py, xtest ? " xtest" : "");
    XDestroyWindow (display, window);
    return px == x + (xtest ? 1 : 0) && py == y + (xtest ? 1 : 0) ? 0 : 1;
}

int watch (Display* display, const char* readyFile)
{
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    int x0 = 0, y0 = 0;
    pointerOf (display, x0, y0);
    XSync (display, False);
    if (FILE* ready = std::fopen (readyFile, "w"))
        std::fclose (ready);
    else
        return 1;

    int windows = 0;
    const auto drain = [&]
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            if (event.type == CreateNotify || event.type == MapNotify)
                ++windows;
        }
    };
    for (;;)
    {
        pollfd fds[2] = { { 0, POLLIN, 0 }, { ConnectionNumber (display), POLLIN, 0 } };
        if (poll (fds, 2, 1000) < 0)
            return 1;
        drain();
        if ((fds[0].revents & (POLLIN | POLLHUP)) != 0)
        {
            char buffer[64];
            if (read (0, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    XSync (display, False);
    drain();
    int x1 = 0, y1 = 0;
    pointerOf (display, x1, y1);
    std::printf ("windows %d pointer %s\n", windows, x1 == x0 && y1 == y0 ? "still" : "moved");
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const bool isAct = argc == 4 && std::strcmp (argv[1], "act") == 0;
    const bool isWatch = argc == 3 && std::strcmp (argv[1], "watch") == 0;
    if (! isAct && ! isWatch)
    {
        std::fprintf (stderr, "usage: tonvale_x_probe act X Y | watch READY_FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "tonvale_x_probe: cannot open display %s\n", XDisplayName (nullptr));
        return 1;
    }
    const int result = isAct ? act (display, std::atoi (argv[2]), std::atoi (argv[3])) : watch (display, argv[2]);
    XCloseDisplay (display);
    return result;
}
