// Layering and shape of a native window: the visual (ARGB where a compositor blends), the
// keyed or faded picture a compositor shows, the X shape that makes holes without one, and
// drawing the picture.
#include "platform/backend/gtk/native_window.h"

#include "platform/backend/gtk/layered_shape.h"

void NativeWindow::Present(cairo_surface_t* surface, const RECT& dirty)
{
    const bool sameSurface = surface == m_surface;
    if (!sameSurface) {
        cairo_surface_reference(surface);
        if (m_surface)
            cairo_surface_destroy(m_surface);
        m_surface = surface;
    }
    const cairo_rectangle_int_t drawn{dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
    UpdateLayeredImage(sameSurface ? &drawn : nullptr);
    UpdatePictureRegion(sameSurface ? &drawn : nullptr);
    UpdateShape();
    gtk_widget_queue_draw_area(m_area, drawn.x, drawn.y, drawn.width, drawn.height);
}

void NativeWindow::SetLayering(const NativeLayering& layering)
{
    m_layering = layering;
    ChooseVisual();
    UpdateLayeredImage(nullptr);
    UpdatePictureRegion(nullptr);
    UpdateShape();
    gtk_widget_queue_draw(m_area);
}

bool NativeWindow::UsesAlphaVisual() const
{
    return m_layering.mode != NativeLayering::Mode::Opaque && gdk_screen_is_composited(gtk_widget_get_screen(m_window));
}

void NativeWindow::ChooseVisual()
{
    GdkScreen* screen = gtk_widget_get_screen(m_window);
    GdkVisual* wanted = UsesAlphaVisual() ? gdk_screen_get_rgba_visual(screen) : nullptr;
    if (!wanted)
        wanted = gdk_screen_get_system_visual(screen);
    if (gtk_widget_get_visual(m_window) == wanted)
        return;
    bool visible = gtk_widget_get_visible(m_window);
    if (gtk_widget_get_realized(m_window)) {
        gtk_widget_hide(m_window);
        gtk_widget_unrealize(m_window);
    }
    gtk_widget_set_visual(m_window, wanted);
    // The new X window is placed like a first one: at our place, not where the manager likes;
    // what X reports of it before that place is reached is not news.
    m_pendingRects.clear();
    gtk_window_move(GTK_WINDOW(m_window), m_rect.left, m_rect.top);
    if (visible) {
        gtk_widget_show(m_window);
        m_pendingRects.push_back(m_rect);
    }
}

void NativeWindow::UpdateLayeredImage(const cairo_rectangle_int_t* area)
{
    if (!m_surface || !UsesAlphaVisual()) {
        if (m_layeredImage)
            cairo_surface_destroy(m_layeredImage);
        m_layeredImage = nullptr;
        return;
    }
    if (m_layeredImage && area) {
        ::UpdateLayeredImage(m_layeredImage, m_surface, m_layering, *area);
        return;
    }
    if (m_layeredImage)
        cairo_surface_destroy(m_layeredImage);
    m_layeredImage = CreateLayeredImage(m_surface, m_layering);
}

void NativeWindow::UpdatePictureRegion(const cairo_rectangle_int_t* area)
{
    // A region exists only for the present surface and layering: a new one of either comes
    // without an area.
    if (m_pictureRegion && area) {
        UpdateLayeredRegion(m_pictureRegion, m_surface, m_layering, *area);
        return;
    }
    if (m_pictureRegion)
        cairo_region_destroy(m_pictureRegion);
    m_pictureRegion = m_surface ? CreateLayeredRegion(m_surface, m_layering) : nullptr;
}

void NativeWindow::UpdateShape()
{
    GdkWindow* surface = Surface();
    if (!surface)
        return;
    cairo_region_t* region = m_pictureRegion ? cairo_region_copy(m_pictureRegion) : nullptr;
    if (!region) {
        gdk_window_shape_combine_region(surface, nullptr, 0, 0);
        gdk_window_input_shape_combine_region(surface, nullptr, 0, 0);
        return;
    }
    // Embedded views are native children: the picture's holes never hide them.
    for (const auto& [view, place] : m_views) {
        if (place.visible)
            cairo_region_union_rectangle(region, &place.rect);
    }
    // A compositor blends the alpha picture itself; without one the shape is the only way to
    // make holes. Either way the input shape lets clicks through them.
    if (!UsesAlphaVisual())
        gdk_window_shape_combine_region(surface, region, 0, 0);
    gdk_window_input_shape_combine_region(surface, region, 0, 0);
    cairo_region_destroy(region);
}

gboolean NativeWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self)
{
    auto* w = static_cast<NativeWindow*>(self);
    cairo_surface_t* picture = w->m_layeredImage ? w->m_layeredImage : w->m_surface;
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (picture)
        cairo_set_source_surface(cr, picture, 0, 0);
    else
        cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    return TRUE;
}

gboolean NativeWindow::OnMapped(GtkWidget*, GdkEvent*, gpointer self)
{
    static_cast<NativeWindow*>(self)->UpdateShape();
    return FALSE;
}
