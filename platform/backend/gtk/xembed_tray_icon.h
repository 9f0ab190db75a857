// One icon of the XEmbed system tray (see xembed_tray.h).
#pragma once

#include <xcb/xcb.h>
#include <glib.h>

#include <cstdint>
#include <string>

#include "platform/shell/system_tray.h"

class XEmbedTrayIcon : public SystemTrayIcon {
public:
    XEmbedTrayIcon(NotifyIconLook look, StatusNotifierItem::ClickHandler onClick);
    ~XEmbedTrayIcon() override;
    XEmbedTrayIcon(const XEmbedTrayIcon&) = delete;
    XEmbedTrayIcon& operator=(const XEmbedTrayIcon&) = delete;

    // Connects and asks a running manager to dock the icon; waits (bounded) for its answer.
    bool Start(std::string& error);
    bool Docked() const override { return docked_; }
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

    NotifyIconLook look_;
    StatusNotifierItem::ClickHandler onClick_;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_visualtype_t* visual_ = nullptr;
    xcb_atom_t selection_ = 0;
    xcb_atom_t opcode_ = 0;
    xcb_atom_t manager_ = 0;
    xcb_window_t window_ = 0;
    xcb_window_t owner_ = 0;
    xcb_colormap_t colormap_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool docked_ = false;
    GSource* watch_ = nullptr;
};
