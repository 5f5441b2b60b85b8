// Times a program from its start to its first window mapped on the X display: mapwatch PROGRAM
// [ARGS...] starts PROGRAM, waits for the first top-level window to be mapped (the operator
// sees it), prints the milliseconds taken and ends the program. The time covers the program's
// whole start (loading its libraries, its main, its window) as the operator waits for it. Plain
// xcb, so that the watcher itself costs the measured program nothing.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A program that shows nothing within this long has failed the run.
constexpr int MapTimeoutMs = 60000;
// How long an ended program may take to go before it is killed.
constexpr int EndWaitMs = 3000;
constexpr int PollStepMs = 50;

using Clock = std::chrono::steady_clock;

long elapsedMs(Clock::time_point since)
{
    return long(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

void end(pid_t child)
{
    kill(child, SIGTERM);
    const auto since = Clock::now();
    while (waitpid(child, nullptr, WNOHANG) == 0) {
        if (elapsedMs(since) > EndWaitMs) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return;
        }
        usleep(PollStepMs * 1000);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mapwatch PROGRAM [ARGS...]\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "mapwatch: no X display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    // Every window mapped on the screen is announced to a client that watches the root's
    // children.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the server watches from here on.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("mapwatch: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("mapwatch: exec");
        _exit(127);
    }

    long mappedMs = -1;
    pollfd channel{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (mappedMs < 0 && elapsedMs(start) < MapTimeoutMs) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
            xcb_poll_for_event(connection), &std::free);
        if (!event) {
            if (xcb_connection_has_error(connection))
                break;
            if (waitpid(child, nullptr, WNOHANG) == child) {
                std::fprintf(stderr, "mapwatch: %s ended before it showed a window\n", argv[1]);
                return 1;
            }
            poll(&channel, 1, PollStepMs);
            continue;
        }
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            continue;
        // Tool tips, menus and the like map themselves past the window manager: not the window.
        const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event.get());
        if (!mapped->override_redirect)
            mappedMs = elapsedMs(start);
    }
    end(child);
    xcb_disconnect(connection);
    if (mappedMs < 0) {
        std::fprintf(stderr, "mapwatch: %s showed no window in %d ms\n", argv[1], MapTimeoutMs);
        return 1;
    }
    std::printf("%ld\n", mappedMs);
    return 0;
}
