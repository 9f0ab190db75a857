/*
 * Builds a GtkMenu from a list of items and runs it in a nested main loop, so the caller gets the
 * chosen id as a plain return value. One MenuRun on the stack of RunPopupMenu links the parts: an
 * item's activation stores its id there, and the closing of the menu quits the loop one idle turn
 * later. Submenus are built by recursion with the same MenuRun, so a pick at any depth ends in the
 * same field.
 */
#include "platform/backend/gtk/popup_menu.h"

#include "platform/core/cstring.h"
#include "platform/user/winuser_constants.h"

namespace {

// Handlers and idle callbacks hold a plain pointer to this, so it has to outlive the menu and
// whatever the menu queued.
struct MenuRun {
    GMainLoop* loop = nullptr;
    // Stays 0 unless an item is activated, which is how a dismissed menu is reported.
    UINT chosen = 0;
};

constexpr const char* kCommandKey = "morvane-command";

void OnItemActivate(GtkMenuItem* item, gpointer data)
{
    auto* run = static_cast<MenuRun*>(data);
    run->chosen = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kCommandKey));
}

void OnMenuDeactivate(GtkMenuShell*, gpointer data)
{
    // GTK closes the menu before it activates the chosen item: quit on the next idle turn,
    // after the activation has been seen.
    g_idle_add(
        [](gpointer d) -> gboolean {
            g_main_loop_quit(static_cast<MenuRun*>(d)->loop);
            return G_SOURCE_REMOVE;
        },
        data);
}

GtkWidget* BuildMenu(const std::vector<NativeMenuItem>& items, MenuRun* run)
{
    GtkWidget* menu = gtk_menu_new();
    for (const NativeMenuItem& entry : items) {
        GtkWidget* item = nullptr;
        if (entry.kind == NativeMenuItem::Kind::Separator) {
            item = gtk_separator_menu_item_new();
        } else {
            item = entry.checked ? gtk_check_menu_item_new_with_mnemonic(MenuLabelOf(entry.text).c_str())
                                 : gtk_menu_item_new_with_mnemonic(MenuLabelOf(entry.text).c_str());
            // Setting the check mark emits "activate" in GTK 3. It happens before OnItemActivate
            // is connected below, or building the menu would already record a choice.
            if (entry.checked)
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
            if (entry.isDefault) {
                GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
                PangoAttrList* bold = pango_attr_list_new();
                pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
                gtk_label_set_attributes(GTK_LABEL(label), bold);
                pango_attr_list_unref(bold);
            }
            gtk_widget_set_sensitive(item, entry.enabled);
            // An item that opens a submenu gets neither id nor handler, so opening it does not
            // count as a choice.
            if (entry.kind == NativeMenuItem::Kind::Submenu) {
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), BuildMenu(entry.items, run));
            } else {
                g_object_set_data(G_OBJECT(item), kCommandKey, GUINT_TO_POINTER(entry.id));
                g_signal_connect(item, "activate", G_CALLBACK(OnItemActivate), run);
            }
        }
        gtk_widget_show(item);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    return menu;
}

} // namespace

// The text is cut at the first tab; without one, find gives npos and the whole text stays. "A&&B_C
// &Go\tF5" becomes "A&B__C _Go": a doubled ampersand is a literal one, a single one marks the
// mnemonic, and a real underscore is doubled so that GTK does not take it for a mnemonic.
std::string MenuLabelOf(const std::wstring& text)
{
    std::wstring label = text.substr(0, text.find(L'\t'));
    std::wstring out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == L'&') {
            if (i + 1 < label.size() && label[i + 1] == L'&') {
                out += L'&';
                ++i;
            } else {
                out += L'_';
            }
        } else if (label[i] == L'_') {
            out += L"__";
        } else {
            out += label[i];
        }
    }
    return WideToUtf8(out);
}

UINT RunPopupMenu(const std::vector<NativeMenuItem>& items, POINT point, UINT flags, GdkWindow* relativeTo)
{
    MenuRun run;
    run.loop = g_main_loop_new(nullptr, FALSE);
    GtkWidget* menu = BuildMenu(items, &run);
    g_signal_connect(menu, "deactivate", G_CALLBACK(OnMenuDeactivate), &run);

    GdkWindow* anchorWindow = relativeTo ? relativeTo : gdk_get_default_root_window();
    int originX = 0, originY = 0;
    gdk_window_get_origin(anchorWindow, &originX, &originY);
    // GTK wants the anchor relative to its window: with the origin at (100, 50), the screen point
    // (130, 90) becomes (30, 40).
    GdkRectangle anchor{point.x - originX, point.y - originY, 1, 1};

    // The TPM_ flags name the menu's corner that sits at the point.
    GdkGravity corner = GDK_GRAVITY_NORTH_WEST;
    // If both alignment flags are set, right wins over center.
    bool right = flags & TPM_RIGHTALIGN, center = flags & TPM_CENTERALIGN, bottom = flags & TPM_BOTTOMALIGN;
    if (bottom)
        corner = right ? GDK_GRAVITY_SOUTH_EAST : center ? GDK_GRAVITY_SOUTH : GDK_GRAVITY_SOUTH_WEST;
    else
        corner = right ? GDK_GRAVITY_NORTH_EAST : center ? GDK_GRAVITY_NORTH : GDK_GRAVITY_NORTH_WEST;

    // GTK grabs the pointer for a menu on behalf of the event that opened it; the menu is
    // opened by a program call here, so it gets a stand-in press of the pointer.
    GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
    // gdk_event_free drops the event's reference to its window, so the event needs one of its own.
    trigger->button.window = GDK_WINDOW(g_object_ref(anchorWindow));
    trigger->button.time = GDK_CURRENT_TIME;
    trigger->button.button = (flags & TPM_RIGHTBUTTON) ? 3 : 1;
    gdk_event_set_device(trigger, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(anchorWindow))));
    gtk_menu_popup_at_rect(GTK_MENU(menu), anchorWindow, &anchor, GDK_GRAVITY_NORTH_WEST, corner, trigger);
    gdk_event_free(trigger);
    // A menu that did not come up sends no "deactivate", and the loop would then have nothing to
    // quit it.
    if (gtk_widget_get_visible(menu))
        g_main_loop_run(run.loop);
    gtk_widget_destroy(menu);
    g_main_loop_unref(run.loop);
    // Idle callbacks queued by a late deactivate must not touch the finished run.
    while (g_idle_remove_by_data(&run)) {
    }
    return run.chosen;
}
