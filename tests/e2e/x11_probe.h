#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

// A window's place on the screen; without a window manager the frame is the window.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// True when no row of `now` (pixels of an area `width` wide) still shows what `before` showed
// there: the window has painted all of the area.
bool fullyPainted(const std::vector<std::uint32_t>& now, const std::vector<std::uint32_t>& before,
                  int width);

// Looks at an X display from outside, as a user's screen would show it: which windows are mapped,
// where, with which properties, and what their pixels are. Also asks windows to close.
class X11Probe final {
public:
    // Throws std::runtime_error when the display cannot be opened.
    explicit X11Probe(const std::string& display);
    ~X11Probe();
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    // The top-level windows mapped since the probe was made, in order, one entry per map.
    const std::vector<std::uint32_t>& maps();
    // The top-level windows that are mapped now and carry `title`.
    std::vector<std::uint32_t> viewableWindows(const std::string& title);
    std::string title(std::uint32_t window);
    // A text property (UTF8_STRING or STRING), or nothing when the window has none.
    std::optional<std::string> textProperty(std::uint32_t window, const std::string& property);
    // The 32-bit values of a CARDINAL property (e.g. _NET_WM_ICON); empty when there is none.
    std::vector<std::uint32_t> cardinalProperty(std::uint32_t window, const std::string& property);
    // A WINDOW-typed property (e.g. WM_TRANSIENT_FOR), or nothing when the window has none.
    std::optional<std::uint32_t> windowProperty(std::uint32_t window, const std::string& property);
    // The names of the atoms in an ATOM-typed property (e.g. _NET_WM_STATE).
    std::vector<std::string> atomProperty(std::uint32_t window, const std::string& property);
    // The window's outer box on the screen, its border included.
    ScreenRect geometry(std::uint32_t window);
    // The top-level window that holds `window`: the frame a window manager put around it, or the
    // window itself.
    std::uint32_t frameOf(std::uint32_t window);
    // The screen's pixels (0xRRGGBB) in `area`, row by row.
    std::vector<std::uint32_t> pixels(const ScreenRect& area);
    // Asks the window's owner to close it, as a window manager's close button does.
    void requestClose(std::uint32_t window);
    // Cuts the connection of the window's owner to the display, as xkill or a window manager's
    // force quit does.
    void killClient(std::uint32_t window);
    // True while a pop-up (a menu, an override-redirect top-level window) is shown.
    bool popupShown();
    // True once a window manager has taken the root window (it redirects its children's maps).
    bool windowManagerRunning();
    // What the last _NET_WM_STATE request sent to the root window for `window` asked for
    // `state` (e.g. "_NET_WM_STATE_ABOVE"): true to add it, false to remove it; nothing when no
    // request named it.
    std::optional<bool> lastStateRequest(std::uint32_t window, const std::string& state);

private:
    std::uint32_t atom(const std::string& name);
    std::string atomName(std::uint32_t atom);
    void drainEvents();
    void collectViewable(std::uint32_t parent, const std::string& title, int depth,
                         std::vector<std::uint32_t>& found);

    xcb_connection_t* _connection = nullptr;
    std::uint32_t _root = 0;
    std::vector<std::uint32_t> _maps;
    struct StateRequest {
        std::uint32_t window;
        std::uint32_t action;
        std::uint32_t first;
        std::uint32_t second;
    };
    std::vector<StateRequest> _stateRequests;
    std::uint32_t _netWmState = 0;
};
