// The window's icon as the desktop reads it: GTK writes the whole list into _NET_WM_ICON, from
// which taskbars, switchers and title bars each take the size that suits them.
#include "platform/backend/gtk/native_window.h"

#include <gtk/gtk.h>

void NativeWindow::SetIcon(const std::vector<cairo_surface_t*>& pictures)
{
    // The pixbufs are straight-alpha copies, so the icons may go away after this call.
    GList* list = nullptr;
    for (cairo_surface_t* picture : pictures) {
        GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(picture, 0, 0, cairo_image_surface_get_width(picture),
                                                        cairo_image_surface_get_height(picture));
        if (pixbuf)
            list = g_list_append(list, pixbuf);
    }
    gtk_window_set_icon_list(GTK_WINDOW(m_window), list);
    g_list_free_full(list, g_object_unref);
}
