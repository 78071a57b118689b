/*
 * Queries the X server over xcb, apart from the window layer under test, so a test sees windows as
 * the server and its window manager hold them. Each query blocks on its reply, and Take frees that
 * reply. WaitUntil polls a condition every 20 ms up to a bound, and the waits for the window
 * manager and for a window build on it. Input is sent through xdotool runs on the session's
 * display, and Grab copies pixels of the root window. Open must succeed before any other call.
 */
#include "XcbSession.h"

#include "XvfbDisplay.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/wait.h>
#include <thread>

namespace {

// xcb replies are malloc'd, so std::free runs on every return path; a failed request leaves an
// empty pointer, which callers test.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Take(T* reply) {
  return Reply<T>(reply, &std::free);
}

// How often a wait looks at the server's state again; the wait's bound is
// the caller's.
constexpr auto kLookAgain = std::chrono::milliseconds(20);

}  // namespace

// Also frees a connection that xcb_connect returned in an error state, since Open keeps it either
// way.
CXcbSession::~CXcbSession() {
  if (m_connection) xcb_disconnect(m_connection);
}

bool CXcbSession::Open(const std::string& display) {
  m_display = display;
  int screenNumber = 0;
  m_connection = xcb_connect(display.c_str(), &screenNumber);
  if (!m_connection || xcb_connection_has_error(m_connection)) return false;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
  // xcb_connect sets screenNumber from the display name (":1.2" gives 2); the loop walks the roots
  // to that screen and stops early if there are fewer.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  m_root = screens.data->root;
  return true;
}

QRect CXcbSession::Screen() const {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
  return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

// only_if_exists is 0, so an unknown name is created; XCB_ATOM_NONE comes back only when the reply
// fails.
std::uint32_t CXcbSession::Atom(const char* name) {
  auto reply = Take(xcb_intern_atom_reply(
      m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

std::uint32_t CXcbSession::CardinalProperty(Window window, std::uint32_t property, bool* found) {
  auto reply = Take(xcb_get_property_reply(
      m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_ANY, 0, 1), nullptr));
  *found = reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4;
  return *found ? *static_cast<std::uint32_t*>(xcb_get_property_value(reply.get())) : 0;
}

bool CXcbSession::WaitUntil(const std::function<bool()>& done, int boundMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (!done()) {
    // Checks once more after the bound, so a condition met during the last sleep still counts.
    if (std::chrono::steady_clock::now() > end) return done();
    std::this_thread::sleep_for(kLookAgain);
  }
  return true;
}

CXcbSession::Window CXcbSession::WaitForWindow(const std::function<Window()>& found, int boundMs) {
  Window window = 0;
  // The assignment keeps the window that ended the wait, or 0.
  WaitUntil([&] { return (window = found()) != 0; }, boundMs);
  return window;
}

// openbox names the window that proves it runs on the root window, and owns
// the screen's window manager selection.
bool CXcbSession::WaitForWindowManager(int boundMs) {
  const std::uint32_t check = Atom("_NET_SUPPORTING_WM_CHECK");
  const std::uint32_t selection = Atom("WM_S0");
  return WaitUntil(
      [&] {
        bool found = false;
        // Only the presence of the property on the root counts; its value is not compared.
        CardinalProperty(m_root, check, &found);
        auto owner = Take(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr));
        return found && owner && owner->owner != XCB_NONE;
      },
      boundMs);
}

// openbox owns the screen before it has started to handle map requests,
// and one asked for in between is never answered: the window stays
// unmapped. A probe window, asked to be mapped until openbox frames it,
// shows that it handles them now.
bool CXcbSession::WaitForWindowManagerToManage(int boundMs) {
  const Window probe = xcb_generate_id(m_connection);
  xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 16, 16, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const bool framed = WaitUntil(
      [&] {
        auto tree = Take(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, probe), nullptr));
        // Framed means reparented away from the root and also viewable; reparenting alone is not
        // enough.
        if (tree && tree->parent != m_root && IsViewable(probe)) return true;
        if (!IsViewable(probe)) xcb_map_window(m_connection, probe);  // asked again while unanswered
        xcb_flush(m_connection);
        return false;
      },
      boundMs);
  // Destroyed even after a timeout, so the probe never stays on the screen.
  xcb_destroy_window(m_connection, probe);
  xcb_flush(m_connection);
  return framed;
}

QRect CXcbSession::FrameOnScreen(Window window) {
  Window top = window;
  for (;;) {
    auto tree = Take(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, top), nullptr));
    // Stops at the window whose parent is the root, which under a window manager is its frame; a
    // failed query stops the climb where it is.
    if (!tree || tree->parent == m_root || tree->parent == XCB_NONE) break;
    top = tree->parent;
  }
  auto geometry = Take(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, top), nullptr));
  if (!geometry) return {};
  const int border = geometry->border_width;
  // Position relative to the root, plus the border on both sides: a 400x300 frame with border 1
  // gives 402x302.
  return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

QRect CXcbSession::ClientOnScreen(Window window) {
  auto geometry = Take(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
  // The origin comes from translating the window's (0,0) into root coordinates, so any frame
  // offset is included; either reply failing gives an empty QRect.
  auto at = Take(xcb_translate_coordinates_reply(
      m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
  if (!geometry || !at) return {};
  return QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
}

bool CXcbSession::IsViewable(Window window) {
  auto attributes =
      Take(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The property holds one 32-bit window id, which CardinalProperty reads whatever its type.
CXcbSession::Window CXcbSession::TransientFor(Window window) {
  bool found = false;
  const std::uint32_t owner = CardinalProperty(window, XCB_ATOM_WM_TRANSIENT_FOR, &found);
  return found ? owner : 0;
}

CXcbSession::Window CXcbSession::InputFocus() {
  auto focus = Take(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
  return focus ? focus->focus : 0;
}

std::vector<CXcbSession::Window> CXcbSession::WindowsOf(pid_t pid) {
  const std::uint32_t pidAtom = Atom("_NET_WM_PID");
  std::vector<Window> windows;
  // Top-level windows are the root's children, or a frame's child under a
  // window manager.
  std::function<void(Window, int)> visit = [&](Window parent, int depth) {
    auto tree = Take(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr));
    if (!tree) return;
    const Window* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      bool found = false;
      const std::uint32_t owner = CardinalProperty(children[i], pidAtom, &found);
      // A matching child is kept and not searched further; other children are searched while depth
      // is under 2, which reaches three levels below the root.
      if (found && owner == static_cast<std::uint32_t>(pid) && IsViewable(children[i])) {
        windows.push_back(children[i]);
      } else if (depth < 2) {
        visit(children[i], depth + 1);
      }
    }
  };
  visit(m_root, 0);
  return windows;
}

std::string CXcbSession::TitleOf(Window window) {
  const std::uint32_t utf8 = Atom("UTF8_STRING");
  // _NET_WM_NAME as UTF8_STRING first, then WM_NAME of any type; the first non-empty value wins,
  // or else an empty string.
  for (std::uint32_t property : {Atom("_NET_WM_NAME"), static_cast<std::uint32_t>(XCB_ATOM_WM_NAME)}) {
    auto reply = Take(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, property,
                         property == XCB_ATOM_WM_NAME ? static_cast<std::uint32_t>(XCB_ATOM_ANY) : utf8, 0, 256),
        nullptr));
    if (reply && xcb_get_property_value_length(reply.get()) > 0) {
      return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }
  }
  return {};
}

std::vector<std::string> CXcbSession::AllowedActions(Window window) {
  auto reply = Take(xcb_get_property_reply(
      m_connection, xcb_get_property(m_connection, 0, window, Atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM, 0, 64),
      nullptr));
  std::vector<std::string> names;
  if (!reply || reply->format != 32) return names;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes, four per atom; at most 64 atoms are read, and a name that fails to
  // come back is skipped.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    auto name = Take(xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atoms[i]), nullptr));
    if (name) names.emplace_back(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
  }
  return names;
}

void CXcbSession::SendDeleteWindow(Window window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("WM_PROTOCOLS");
  message.data.data32[0] = Atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  // With propagate 0 and an empty event mask, X delivers the event to the client that created the
  // window.
  xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(m_connection);
}

bool CXcbSession::RunTool(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"xdotool"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  // The argv pointers borrow `args`, which lives through the whole run.
  pid_t tool = StartX11Helper(argv.data(), m_display);
  if (tool <= 0) return false;
  int status = 0;
  ::waitpid(tool, &status, 0);
  // True only on a normal exit with status 0; a failed exec (127) or a failed fork (0) gives
  // false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool CXcbSession::Click(QPoint screenPos, int button) {
  return RunTool(
      {"mousemove", std::to_string(screenPos.x()), std::to_string(screenPos.y()), "click", std::to_string(button)});
}

// --sync returns only once the window is active.
bool CXcbSession::Activate(Window window) { return RunTool({"windowactivate", "--sync", std::to_string(window)}); }

bool CXcbSession::Type(const std::string& text) { return RunTool({"type", "--delay", "20", text}); }

bool CXcbSession::Key(const std::string& keys) { return RunTool({"key", keys}); }

QImage CXcbSession::Grab() { return Grab(Screen()); }

QImage CXcbSession::Grab(const QRect& area) {
  // Clipped to the screen; an empty intersection gives a null image without any request.
  const QRect inside = area & Screen();
  if (inside.isEmpty()) return {};
  auto image = Take(xcb_get_image_reply(
      m_connection,
      xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<std::int16_t>(inside.x()),
                    static_cast<std::int16_t>(inside.y()), static_cast<std::uint16_t>(inside.width()),
                    static_cast<std::uint16_t>(inside.height()), ~0u),
      nullptr));
  if (!image || image->depth != 24) return {};
  const QImage shown(xcb_get_image_data(image.get()), inside.width(), inside.height(), QImage::Format_RGB32);
  // `shown` wraps the reply's buffer, which is freed at return, so copy() takes the pixels first.
  return shown.copy();
}
