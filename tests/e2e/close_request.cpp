// Sends a window the close request a window manager sends when its close button is pressed: a
// WM_DELETE_WINDOW ClientMessage of WM_PROTOCOLS. Fails where the window does not take such
// requests, since a test that sent one would then show nothing.
//   plod_close_request WINDOW_ID     (on $DISPLAY)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plod_close_request WINDOW_ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "plod_close_request: cannot open the display\n");
        return 1;
    }
    Window window = std::strtoul(argv[1], nullptr, 0);
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

    Atom* taken = nullptr;
    int count = 0;
    bool takesDelete = false;
    if (XGetWMProtocols(display, window, &taken, &count)) {
        for (int i = 0; i < count; ++i) takesDelete = takesDelete || taken[i] == deleteWindow;
        XFree(taken);
    }
    if (!takesDelete) {
        std::fprintf(stderr, "plod_close_request: window %s does not take WM_DELETE_WINDOW\n",
                     argv[1]);
        return 1;
    }

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(display, window, False, NoEventMask, &event)) {
        std::fprintf(stderr, "plod_close_request: the request could not be sent\n");
        return 1;
    }
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
