/*
 * Keeps one notify icon in the X tray over an xcb connection of its own. Start connects, hooks the
 * socket into a GLib context and asks to be docked; after that, events drive the work: OnReadable
 * drains them through HandleEvents into Handle, which follows docking, size, clicks and the
 * manager's end. RequestDock makes the window and DropWindow destroys it, so the icon can change
 * managers on the same connection. Draw repaints everything from m_look.
 */
#include "platform/backend/gtk/xembed_tray_icon.h"

#include <cairo-xcb.h>
#include <glib-unix.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr UINT kLeftDown = 0x0201, kLeftUp = 0x0202, kRightDown = 0x0204, kRightUp = 0x0205;
constexpr UINT kMiddleDown = 0x0207, kMiddleUp = 0x0208;
constexpr uint32_t kRequestDock = 0;
constexpr uint32_t kXEmbedMapped = 1;
// How long a running tray manager is given to take the icon before NIM_ADD answers.
constexpr int kDockAnswerMs = 3000;

// xcb replies are malloc'ed and belong to the caller; the deleter is a plain function pointer, so
// it is passed at each construction.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Null when the screen does not offer the visual; depthOut is then left untouched.
xcb_visualtype_t* FindVisual(xcb_screen_t* screen, xcb_visualid_t id, uint8_t* depthOut)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == id) {
                if (depthOut)
                    *depthOut = depths.data->depth;
                return visuals.data;
            }
    return nullptr;
}

// The picture (A, R, G, B bytes, straight alpha) as a cairo surface (native-endian words,
// premultiplied).
cairo_surface_t* PictureSurface(const NotifyIconLook& look)
{
    // The byte count must match the size, as the loops index by it; width 0 with no bytes passes
    // that test and is caught by the second.
    if (look.iconArgb.size() != static_cast<size_t>(look.iconWidth) * look.iconHeight * 4 || look.iconWidth <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, look.iconWidth, look.iconHeight);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < look.iconHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < look.iconWidth; ++x) {
            const unsigned char* p = &look.iconArgb[(static_cast<size_t>(y) * look.iconWidth + x) * 4];
            const uint32_t a = p[0];
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
            // Alpha 255 leaves a colour as it is, alpha 0 makes it 0.
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[1]) << 16) | (pre(p[2]) << 8) | pre(p[3]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace

XEmbedTrayIcon::XEmbedTrayIcon(NotifyIconLook look, TrayClickHandler onClick)
    : m_look(std::move(look)), m_onClick(std::move(onClick))
{
}

XEmbedTrayIcon::~XEmbedTrayIcon()
{
    // The watch goes first, as its callback holds a bare pointer to this object; the unref gives
    // back the reference that m_watch kept.
    if (m_watch) {
        g_source_destroy(m_watch);
        g_source_unref(m_watch);
    }
    if (m_connection) {
        // Destroying the window is what takes the icon out of the tray.
        DropWindow();
        xcb_disconnect(m_connection);
    }
}

// A round trip to the server. The atom is created if no client has named it yet; 0 means that the
// request failed.
xcb_atom_t XEmbedTrayIcon::Atom(const char* name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : 0;
}

// False only when the display cannot be reached. Without a tray, or without an answer in time, it
// is still true: the icon docks when a manager turns up.
bool XEmbedTrayIcon::Start(std::string& error)
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and that too must be released; the null set
    // afterwards keeps the destructor from closing it again.
    if (xcb_connection_has_error(m_connection)) {
        error = "the system tray cannot reach the X display";
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return false;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // For display ":0.1" this steps once, and the selection asked for is _NET_SYSTEM_TRAY_S1.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_screen = screens.data;
    m_selection = Atom(("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber)).c_str());
    m_opcode = Atom("_NET_SYSTEM_TRAY_OPCODE");
    m_manager = Atom("MANAGER");
    // A tray manager that starts announces itself on the root window.
    const uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Done before RequestDock looks for an owner, so that a manager starting in between is still
    // heard.
    xcb_change_window_attributes(m_connection, m_screen->root, XCB_CW_EVENT_MASK, &rootEvents);

    GSource* source = g_unix_fd_source_new(xcb_get_file_descriptor(m_connection), G_IO_IN);
    g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(&XEmbedTrayIcon::OnReadable)),
                          this, nullptr);
    // The calling thread's default context, or the global one if it has none; whichever thread
    // runs it will get the later events and click callbacks.
    g_source_attach(source, g_main_context_get_thread_default());
    m_watch = source;

    RequestDock();
    // A running manager answers by reparenting the window into its own; wait for that.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDockAnswerMs);
    // Events are pumped by hand here. Without a manager the loop does not run at all, and one that
    // dies meanwhile clears m_owner and ends it.
    while (m_owner && !m_docked && !xcb_connection_has_error(m_connection)) {
        // Counted anew on each pass, so that events other than the docking cannot stretch the
        // wait: after 1200 ms, 1800 remain.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) > 0)
            HandleEvents();
    }
    return true;
}

// Overwrites m_window and m_colormap, so an earlier window must be dropped first. With no manager
// it returns without making a window.
void XEmbedTrayIcon::RequestDock()
{
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr),
        &std::free);
    if (!owner || owner->owner == XCB_NONE)
        return;
    m_owner = owner->owner;
    // Its end (the panel quits or crashes) takes the icon out of the tray.
    const uint32_t ownerEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_owner, XCB_CW_EVENT_MASK, &ownerEvents);

    // A tray that composites its icons names a visual with alpha for them; otherwise the icon
    // window takes the tray's own background and draws over it.
    xcb_visualid_t visualId = m_screen->root_visual;
    uint8_t depth = m_screen->root_depth;
    const xcb_atom_t visualAtom = Atom("_NET_SYSTEM_TRAY_VISUAL");
    Reply<xcb_get_property_reply_t> visualProperty(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, m_owner, visualAtom, XCB_ATOM_VISUALID, 0, 1), nullptr),
        &std::free);
    // Only a single 32-bit id is accepted, and only if its visual is 32 bits deep; otherwise the
    // root's visual and depth stay.
    if (visualProperty && visualProperty->format == 32 && xcb_get_property_value_length(visualProperty.get()) == 4) {
        const auto id = *static_cast<xcb_visualid_t*>(xcb_get_property_value(visualProperty.get()));
        uint8_t trayDepth = 0;
        if (FindVisual(m_screen, id, &trayDepth) && trayDepth == 32) {
            visualId = id;
            depth = 32;
        }
    }
    m_visual = FindVisual(m_screen, visualId, nullptr);

    m_window = xcb_generate_id(m_connection);
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS |
                            XCB_EVENT_MASK_BUTTON_RELEASE;
    // Only a starting size; Handle takes the real one from ConfigureNotify.
    m_width = m_height = 22;
    if (depth == 32) {
        // A window whose visual differs from its parent's needs its own colormap and a border
        // pixel, or X refuses it with BadMatch.
        m_colormap = xcb_generate_id(m_connection);
        xcb_create_colormap(m_connection, XCB_COLORMAP_ALLOC_NONE, m_colormap, m_screen->root, visualId);
        // The values must follow the order of the mask bits, not the order in which the flags are
        // written.
        const uint32_t values[] = {0, 0, events, m_colormap};
        xcb_create_window(m_connection, depth, m_window, m_screen->root, 0, 0, m_width, m_height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, visualId,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    } else {
        const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, events};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_screen->root, 0, 0, m_width, m_height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, visualId, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    }
    // Nothing here maps the window: the flag asks the embedder to do it.
    const uint32_t xembedInfo[] = {0, kXEmbedMapped};
    const xcb_atom_t infoAtom = Atom("_XEMBED_INFO");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, infoAtom, infoAtom, 32, 2, xembedInfo);
    const xcb_atom_t utf8 = Atom("UTF8_STRING");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, Atom("_NET_WM_NAME"), utf8, 8,
                        m_look.tip.size(), m_look.tip.data());
    // Instance and class, each ended by a NUL; sizeof counts the last one too.
    static const char wmClass[] = "morvane-tray\0Morvane";
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof wmClass, wmClass);

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_owner;
    message.type = m_opcode;
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = kRequestDock;
    message.data.data32[2] = m_window;
    // With an empty event mask X delivers the message to the client that created the destination
    // window, here the manager.
    xcb_send_event(m_connection, 0, m_owner, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // Otherwise the request could sit in xcb's buffer while Start waits for its answer.
    xcb_flush(m_connection);
}

void XEmbedTrayIcon::DropWindow()
{
    if (m_window)
        xcb_destroy_window(m_connection, m_window);
    if (m_colormap)
        xcb_free_colormap(m_connection, m_colormap);
    // With the ids cleared, late events of the old window no longer match m_window and are
    // ignored.
    m_window = 0;
    m_colormap = 0;
    m_docked = false;
    xcb_flush(m_connection);
}

// Without a window the look is just kept; the next RequestDock and Draw use it. It shares m_look
// with Draw without a lock, so call it on the event thread.
void XEmbedTrayIcon::Update(const NotifyIconLook& look)
{
    m_look = look;
    if (m_window) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8,
                            m_look.tip.size(), m_look.tip.data());
        Draw();
    }
}

gboolean XEmbedTrayIcon::OnReadable(gint, GIOCondition, gpointer self)
{
    auto* icon = static_cast<XEmbedTrayIcon*>(self);
    icon->HandleEvents();
    if (xcb_connection_has_error(icon->m_connection)) {
        // The X server is gone; nothing more will come.
        icon->m_docked = false;
        // This detaches the source, but m_watch still holds a reference, so the destructor may
        // destroy and unref it as usual.
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

void XEmbedTrayIcon::HandleEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        Handle(event);
        std::free(event);
    }
}

void XEmbedTrayIcon::Handle(xcb_generic_event_t* event)
{
    // The top bit marks events sent by another client, as the MANAGER message is; without the mask
    // they would miss their cases.
    switch (event->response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: {
        auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
        // A reparent back to the root window means the manager let go of the icon, so it counts as
        // undocked.
        if (e->window == m_window)
            m_docked = e->parent != m_screen->root;
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        // ConfigureNotify also reports mere moves, which need no new picture.
        if (e->window == m_window && (e->width != m_width || e->height != m_height)) {
            m_width = e->width;
            m_height = e->height;
            Draw();
        }
        break;
    }
    case XCB_EXPOSE:
        if (reinterpret_cast<xcb_expose_event_t*>(event)->window == m_window &&
            reinterpret_cast<xcb_expose_event_t*>(event)->count == 0)
            Draw();
        break;
    case XCB_MAP_NOTIFY:
        if (reinterpret_cast<xcb_map_notify_event_t*>(event)->window == m_window)
            Draw();
        break;
    case XCB_DESTROY_NOTIFY: {
        auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        if (e->window == m_owner) {
            // The tray went away: a window it embedded may go with it; a new tray gets a new one.
            m_owner = 0;
            DropWindow();
        } else if (e->window == m_window) {
            // The window is already gone, so its id is only forgotten; the colormap is still ours
            // and goes with the next DropWindow.
            m_window = 0;
            m_docked = false;
        }
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
        // Managers of other selections announce themselves the same way, so the selection atom is
        // compared. A docked icon stays where it is.
        if (e->type == m_manager && e->data.data32[1] == m_selection && !m_docked) {
            DropWindow();
            RequestDock();
        }
        break;
    }
    case XCB_BUTTON_PRESS: {
        // A left press shows the owner at once, as the tray icon of Windows does.
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
        // Down and up are reported together on the press, so the release case has nothing to do
        // for this button.
        if (e->event == m_window && e->detail == 1)
            m_onClick(kLeftDown, kLeftUp, e->root_x, e->root_y);
        break;
    }
    case XCB_BUTTON_RELEASE: {
        // The menu comes on the release: while the button is down the press holds the pointer,
        // and the menu could not take it.
        auto* e = reinterpret_cast<xcb_button_release_event_t*>(event);
        if (e->event != m_window)
            break;
        if (e->detail == 3)
            m_onClick(kRightDown, kRightUp, e->root_x, e->root_y);
        else if (e->detail == 2)
            m_onClick(kMiddleDown, kMiddleUp, e->root_x, e->root_y);
        break;
    }
    default:
        break; // errors of a window that is already gone, and events of no interest
    }
}

void XEmbedTrayIcon::Draw()
{
    if (!m_window || !m_visual || m_width <= 0 || m_height <= 0)
        return;
    // Only the 32-bit branch of RequestDock creates a colormap, so it also tells which kind of
    // window this is.
    const bool alpha = m_colormap != 0;
    if (!alpha)
        xcb_clear_area(m_connection, 0, m_window, 0, 0, 0, 0); // the tray's own background
    cairo_surface_t* target = cairo_xcb_surface_create(m_connection, m_window, m_visual, m_width, m_height);
    cairo_t* cr = cairo_create(target);
    if (alpha) {
        // SOURCE writes the transparency itself; under OVER a clear colour would change nothing
        // and the old picture would show through.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    if (cairo_surface_t* picture = PictureSurface(m_look)) {
        // Pixel for pixel where the tray gives room for it, scaled down where it does not.
        const double scale =
            std::min(1.0, std::min(static_cast<double>(m_width) / m_look.iconWidth,
                                   static_cast<double>(m_height) / m_look.iconHeight));
        // Centres the scaled picture: 32 x 32 in a 48 x 24 window has scale 0.75, so x is 12 and y
        // is 0.
        const double x = (m_width - m_look.iconWidth * scale) / 2, y = (m_height - m_look.iconHeight * scale) / 2;
        // Cut to whole pixels (3.5 becomes 3), so that an unscaled picture stays sharp. Moving
        // before scaling keeps the offset in window pixels.
        cairo_translate(cr, static_cast<int>(x), static_cast<int>(y));
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), scale == 1.0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_surface_destroy(picture);
    } else {
        // No picture of its own: a plain mark, so that the icon can still be found and clicked.
        const double side = std::min(m_width, m_height) * 0.7;
        cairo_rectangle(cr, (m_width - side) / 2, (m_height - side) / 2, side, side);
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.5);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // Cairo's pending drawing must become xcb requests before xcb_flush can send them.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    xcb_flush(m_connection);
}
