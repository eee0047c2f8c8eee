/*
 * Reads the state of an X server over a connection of its own, so it sees windows, properties and
 * pixels as the server holds them. Trees, attributes, properties and images are fetched afresh
 * with blocking round trips. Maps and state requests are events instead: drainEvents() sorts them
 * into two vectors that only grow during the probe's life. The property readers turn names into
 * atoms through atom() first. A failed query yields a null reply, which the methods turn into a
 * fallback value instead of an exception.
 */
#include "x11_probe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <xcb/xcb.h>

namespace {

// xcb allocates replies with malloc, so they must be released with free and not with delete.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

} // namespace

X11Probe::X11Probe(const std::string& display) {
    _connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(_connection) != 0) {
        // xcb_connect returns an object even when it fails, and no destructor runs after a
        // throwing constructor, so the connection must be released here.
        xcb_disconnect(_connection);
        throw std::runtime_error("cannot open display " + display);
    }
    // The first screen's root is the one that is watched and searched.
    _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
    // Substructure events on the root report the maps of its children and bring in client messages
    // sent to the root with this mask. They are selected before any other request, so that later
    // maps are not missed.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(_connection, _root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(_connection);
    _netWmState = atom("_NET_WM_STATE");
}

X11Probe::~X11Probe() {
    xcb_disconnect(_connection);
}

void X11Probe::drainEvents() {
    // A round trip makes the server send everything that happened before it.
    std::free(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(_connection)) {
        // The top bit marks events that a client sent with SendEvent. State requests arrive that
        // way and would match no type with the bit left in.
        const int type = event->response_type & 0x7F;
        if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            // Override-redirect windows such as menus are left out here; popupShown() looks for
            // those.
            if (map->event == _root && map->override_redirect == 0) {
                _maps.push_back(map->window);
            }
        } else if (type == XCB_CLIENT_MESSAGE) {
            // Requests to the window manager reach whoever listens on the root's children.
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // With format 32 the data is read as 32-bit words: the action first, then up to two
            // state atoms.
            if (message->type == _netWmState && message->format == 32) {
                _stateRequests.push_back(StateRequest{message->window, message->data.data32[0],
                                                      message->data.data32[1],
                                                      message->data.data32[2]});
            }
        }
        std::free(event);
    }
}

// The reference is to the member itself, so a later call that drains events can make the vector
// grow and invalidate iterators into it.
const std::vector<std::uint32_t>& X11Probe::maps() {
    drainEvents();
    return _maps;
}

bool X11Probe::popupShown() {
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(_connection, xcb_query_tree(_connection, _root), nullptr));
    if (!tree) {
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            _connection, xcb_get_window_attributes(_connection, children[i]), nullptr));
        // A window may be gone by the time its attributes are asked for; the null reply then just
        // skips it.
        if (attributes && attributes->override_redirect != 0 &&
            attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
            return true;
        }
    }
    return false;
}

bool X11Probe::windowManagerRunning() {
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        _connection, xcb_get_window_attributes(_connection, _root), nullptr));
    // X lets one client at a time select substructure redirect on a window, and all_event_masks
    // combines the selections of all clients, so this bit on the root reveals a window manager.
    return attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

std::optional<bool> X11Probe::lastStateRequest(std::uint32_t window, const std::string& state) {
    drainEvents();
    const std::uint32_t wanted = atom(state);
    std::optional<bool> last;
    // The requests are in order of arrival and a later match overwrites an earlier one: an add
    // followed by a remove gives false.
    for (const StateRequest& request : _stateRequests) {
        if (request.window == window && (request.first == wanted || request.second == wanted)) {
            constexpr std::uint32_t add = 1;
            // Any action other than 1 gives false, a toggle included.
            last = request.action == add;
        }
    }
    return last;
}

std::vector<std::uint32_t> X11Probe::viewableWindows(const std::string& title) {
    std::vector<std::uint32_t> found;
    collectViewable(_root, title, 0, found);
    return found;
}

// Depth 0 looks at the root's children, 1 at their children and 2 at the level below; the call
// with depth 3 returns at once.
void X11Probe::collectViewable(std::uint32_t parent, const std::string& title, int depth,
                               std::vector<std::uint32_t>& found) {
    // A program's window is a child of the root, or of the frame a window manager made for it.
    if (depth > 2) {
        return;
    }
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(_connection, xcb_query_tree(_connection, parent), nullptr));
    if (!tree) {
        return;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            _connection, xcb_get_window_attributes(_connection, children[i]), nullptr));
        // Nothing inside an unmapped window can be viewable, so its whole subtree is skipped.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        // The parameter hides the method, hence this->. A match is not searched further, so
        // windows inside it are not reported.
        if (this->title(children[i]) == title) {
            found.push_back(children[i]);
        } else {
            collectViewable(children[i], title, depth + 1, found);
        }
    }
}

// The 0 makes the server create an atom that does not exist yet, so a name no program has used
// still gets a number.
std::uint32_t X11Probe::atom(const std::string& name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        _connection,
        xcb_intern_atom(_connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr));
    return reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
}

std::string X11Probe::atomName(std::uint32_t atom) {
    Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(_connection, xcb_get_atom_name(_connection, atom), nullptr));
    if (!reply) {
        return {};
    }
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

// The length of 4096 counts 32-bit units, so at most 16384 bytes are read and longer text is cut
// there.
std::optional<std::string> X11Probe::textProperty(std::uint32_t window,
                                                  const std::string& property) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(_connection,
                               xcb_get_property(_connection, 0, window, atom(property),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                               nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8) {
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::vector<std::uint32_t> X11Probe::cardinalProperty(std::uint32_t window,
                                                      const std::string& property) {
    // The limit is in 32-bit words: 1,048,576 of them, or 4 MiB.
    constexpr std::uint32_t maximumWords = 1 << 20;
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(_connection,
                               xcb_get_property(_connection, 0, window, atom(property),
                                                XCB_ATOM_CARDINAL, 0, maximumWords),
                               nullptr));
    if (!reply || reply->format != 32) {
        return {};
    }
    // The value length is in bytes, so 64 bytes make 16 values.
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(values,
                                      values + xcb_get_property_value_length(reply.get()) / 4);
}

std::optional<std::uint32_t> X11Probe::windowProperty(std::uint32_t window,
                                                      const std::string& property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        _connection,
        xcb_get_property(_connection, 0, window, atom(property), XCB_ATOM_WINDOW, 0, 1), nullptr));
    // For a property of another type the server reports its real format but sends no value, so the
    // format alone does not prove that there is something to read.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return std::nullopt;
    }
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

std::vector<std::string> X11Probe::atomProperty(std::uint32_t window, const std::string& property) {
    std::vector<std::string> names;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        _connection,
        xcb_get_property(_connection, 0, window, atom(property), XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (!reply || reply->format != 32) {
        return names;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        names.push_back(atomName(atoms[i]));
    }
    return names;
}

std::string X11Probe::title(std::uint32_t window) {
    // A _NET_WM_NAME that exists but is empty still wins over WM_NAME.
    if (auto name = textProperty(window, "_NET_WM_NAME")) {
        return *name;
    }
    return textProperty(window, "WM_NAME").value_or("");
}

ScreenRect X11Probe::geometry(std::uint32_t window) {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(_connection, xcb_get_geometry(_connection, window), nullptr));
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        _connection, xcb_translate_coordinates(_connection, window, _root, 0, 0), nullptr));
    if (!geometry || !origin) {
        return {};
    }
    // The outer box: X gives the inside of a window's border (window managers draw frames with
    // one).
    const int border = geometry->border_width;
    // With the inside at (105, 55), 400 by 300 in size, and a border of 5, this gives (100, 50)
    // and 410 by 310.
    return ScreenRect{origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                      geometry->height + 2 * border};
}

// Climbs parent by parent until the next one is the root. A failed query ends the climb at the
// window reached so far.
std::uint32_t X11Probe::frameOf(std::uint32_t window) {
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(_connection, xcb_query_tree(_connection, window), nullptr));
        if (!tree || tree->parent == _root || tree->parent == XCB_WINDOW_NONE) {
            return window;
        }
        window = tree->parent;
    }
}

std::vector<std::uint32_t> X11Probe::pixels(const ScreenRect& area) {
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        _connection,
        xcb_get_image(_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, _root, static_cast<int16_t>(area.x),
                      static_cast<int16_t>(area.y), static_cast<uint16_t>(area.width),
                      static_cast<uint16_t>(area.height), ~0U),
        nullptr));
    std::vector<std::uint32_t> result;
    // The server refuses an area that reaches outside the screen, which gives an empty result.
    if (!image) {
        return result;
    }
    // The copy needs four bytes per pixel, so a 10 by 10 area must have come with at least 400
    // bytes.
    const std::size_t count = static_cast<std::size_t>(area.width) * area.height;
    if (static_cast<std::size_t>(xcb_get_image_data_length(image.get())) < count * 4) {
        return result; // not a 24- or 32-bit screen
    }
    result.resize(count);
    std::memcpy(result.data(), xcb_get_image_data(image.get()), count * 4);
    for (std::uint32_t& pixel : result) {
        // The top byte carries no colour; clearing it lets pixels be compared by colour alone.
        pixel &= 0xFFFFFF;
    }
    return result;
}

void X11Probe::requestClose(std::uint32_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    xcb_send_event(_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(_connection);
}

void X11Probe::killClient(std::uint32_t window) {
    xcb_kill_client(_connection, window);
    // No reply is awaited, so without the flush the request could stay in the output buffer.
    xcb_flush(_connection);
}

// One changed pixel is enough for a row to count as painted. With width 2, before {1,1,2,2} and
// now {3,1,2,2}, row 0 differs but row 1 is equal, so the result is false. Empty input, as from a
// failed pixels(), is false too. The width must be positive and divide the size.
bool fullyPainted(const std::vector<std::uint32_t>& now, const std::vector<std::uint32_t>& before,
                  int width) {
    if (now.size() != before.size() || now.empty()) {
        return false;
    }
    for (std::size_t row = 0; row < now.size(); row += static_cast<std::size_t>(width)) {
        if (std::equal(now.begin() + static_cast<std::ptrdiff_t>(row),
                       now.begin() + static_cast<std::ptrdiff_t>(row + width),
                       before.begin() + static_cast<std::ptrdiff_t>(row))) {
            return false;
        }
    }
    return true;
}
