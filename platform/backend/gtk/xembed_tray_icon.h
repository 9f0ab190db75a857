// One icon of the XEmbed system tray (see xembed_tray.h).
#pragma once

#include <xcb/xcb.h>
#include <glib.h>

#include <cstdint>
#include <string>

#include "platform/user/system_tray.h"

class XEmbedTrayIcon : public SystemTrayIcon {
public:
    XEmbedTrayIcon(NotifyIconLook look, TrayClickHandler onClick);
    ~XEmbedTrayIcon() override;
    XEmbedTrayIcon(const XEmbedTrayIcon&) = delete;
    XEmbedTrayIcon& operator=(const XEmbedTrayIcon&) = delete;

    // Connects and asks a running manager to dock the icon; waits (bounded) for its answer.
    bool Start(std::string& error);
    bool Docked() const override { return m_docked; }
    void Update(const NotifyIconLook& look) override;

private:
    static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);
    void HandleEvents();
    void Handle(xcb_generic_event_t* event);
    // Asks the current selection owner, if any, to embed a new icon window.
    void RequestDock();
    void DropWindow();
    void Draw();
    xcb_atom_t Atom(const char* name);

    NotifyIconLook m_look;
    TrayClickHandler m_onClick;
    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_visualtype_t* m_visual = nullptr;
    xcb_atom_t m_selection = 0;
    xcb_atom_t m_opcode = 0;
    xcb_atom_t m_manager = 0;
    xcb_window_t m_window = 0;
    xcb_window_t m_owner = 0;
    xcb_colormap_t m_colormap = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_docked = false;
    GSource* m_watch = nullptr;
};
