#include "platform/web/webkit_engine_view.h"

#include "platform/web/warm_web_process.h"
#include "platform/web/web_context.h"
#include "platform/web/web_downloads.h"

#include <cstdio>
#include <cstring>

namespace {

// Page scripts run in their own script world, which pages cannot reach: a page can neither
// see nor forge the messages they send.
const char kWorld[] = "morvane";
const char kChannel[] = "morvane";

// Document clicks, seen first (capture phase) on the top document: the chain of elements from
// the clicked one up to the root, each with its tag name and attributes.
const char kClickScript[] = R"JS(
document.addEventListener('click', function (event) {
    var chain = [];
    for (var node = event.target; node && node.nodeType === 1; node = node.parentElement) {
        var attributes = [];
        for (var i = 0; i < node.attributes.length; ++i)
            attributes.push([node.attributes[i].name, node.attributes[i].value]);
        chain.push({tag: node.tagName, attributes: attributes});
    }
    window.webkit.messageHandlers.morvane.postMessage({type: 'click', chain: chain});
}, true);
)JS";

// Frames report their completed documents; the main frame's is the engine's own load event.
const char kFrameScript[] = R"JS(
if (window !== window.top) {
    window.addEventListener('load', function () {
        window.webkit.messageHandlers.morvane.postMessage({type: 'frame', url: location.href});
    });
}
)JS";

// The page's own focus requests on the top document: an element that takes the focus (a script's
// focus(), or the engine honouring autofocus) is reported, so that the host can give the
// keyboard focus to the view and typing lands there. Where the engine left an autofocus field
// unfocused because the view itself had no focus yet, the field is focused here, as the page asked.
const char kFocusScript[] = R"JS(
document.addEventListener('focusin', function () {
    window.webkit.messageHandlers.morvane.postMessage({type: 'focus'});
}, true);
document.addEventListener('DOMContentLoaded', function () {
    var active = document.activeElement;
    if (!active || active === document.body || active === document.documentElement) {
        var asked = document.querySelector('[autofocus]');
        if (asked && typeof asked.focus === 'function')
            asked.focus();
        active = document.activeElement;
    }
    if (active && active !== document.body && active !== document.documentElement)
        window.webkit.messageHandlers.morvane.postMessage({type: 'focus'});
});
)JS";

const char kNoScrollBarsSheet[] =
    "::-webkit-scrollbar { display: none !important; } html { overflow: hidden !important; }";

std::string StringProperty(JSCValue* object, const char* name)
{
    JSCValue* value = jsc_value_object_get_property(object, name);
    std::string result;
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        result = text;
        g_free(text);
    }
    g_object_unref(value);
    return result;
}

// Calls fn(element) for each element of a JavaScript array.
template <typename Fn> void ForEachIndex(JSCValue* array, Fn fn)
{
    if (!jsc_value_is_array(array))
        return;
    JSCValue* lengthValue = jsc_value_object_get_property(array, "length");
    int length = jsc_value_to_int32(lengthValue);
    g_object_unref(lengthValue);
    for (int i = 0; i < length; ++i) {
        JSCValue* item = jsc_value_object_get_property_at_index(array, static_cast<guint>(i));
        fn(item);
        g_object_unref(item);
    }
}

std::vector<DomElementSnapshot> ReadChain(JSCValue* message)
{
    std::vector<DomElementSnapshot> chain;
    JSCValue* elements = jsc_value_object_get_property(message, "chain");
    ForEachIndex(elements, [&chain](JSCValue* element) {
        DomElementSnapshot snapshot;
        snapshot.tagName = StringProperty(element, "tag");
        JSCValue* attributes = jsc_value_object_get_property(element, "attributes");
        ForEachIndex(attributes, [&snapshot](JSCValue* pair) {
            JSCValue* name = jsc_value_object_get_property_at_index(pair, 0);
            JSCValue* value = jsc_value_object_get_property_at_index(pair, 1);
            char* nameText = jsc_value_to_string(name);
            char* valueText = jsc_value_to_string(value);
            snapshot.attributes.emplace_back(nameText, valueText);
            g_free(nameText);
            g_free(valueText);
            g_object_unref(name);
            g_object_unref(value);
        });
        g_object_unref(attributes);
        chain.push_back(std::move(snapshot));
    });
    g_object_unref(elements);
    return chain;
}

// Whether the server asks for the answer to be saved rather than shown.
bool IsAttachment(WebKitURIResponse* response)
{
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (headers == nullptr)
        return false;
    char* disposition = nullptr;
    if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
        return false;
    bool attachment = g_ascii_strcasecmp(disposition, "inline") != 0;
    g_free(disposition);
    return attachment;
}

} // namespace

WebKitEngineView::WebKitEngineView(Events& events, bool border) : m_events(events)
{
    m_content = webkit_user_content_manager_new();
    // Related to a view of ours when there is one: the new page shares its web process.
    if (WebKitWebView* related = warm_web_process::RelatedView())
        m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                             "user-content-manager", m_content, nullptr));
    else
        m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedWebContext(),
                                             "user-content-manager", m_content, nullptr));
    g_object_ref_sink(m_view);
    warm_web_process::Joined(m_view);

    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    // Like the control, pages may open windows from scripts; every such request becomes a
    // new-window event for the host, which decides where (or whether) it opens.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // The engine zooms the page with the desktop's text scale (GDK_DPI_SCALE, large text); the
    // page's host keeps the fixed size the skin gives it, so the zoomed login form would be cut
    // off below. The page is zoomed back to fit its host, at its own design size.
    if (GdkScreen* screen = gdk_screen_get_default()) {
        const double resolution = gdk_screen_get_resolution(screen);
        if (resolution > 0 && resolution != 96.0)
            webkit_web_view_set_zoom_level(m_view, 96.0 / resolution);
    }

    g_signal_connect(m_content, "script-message-received::morvane", G_CALLBACK(OnScriptMessage), this);
    webkit_user_content_manager_register_script_message_handler_in_world(m_content, kChannel, kWorld);
    WebKitUserScript* clicks = webkit_user_script_new_for_world(
        kClickScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
        nullptr, nullptr);
    WebKitUserScript* frames = webkit_user_script_new_for_world(
        kFrameScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
        nullptr, nullptr);
    WebKitUserScript* focus = webkit_user_script_new_for_world(
        kFocusScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
        nullptr, nullptr);
    for (WebKitUserScript* script : {clicks, frames, focus}) {
        webkit_user_content_manager_add_script(m_content, script);
        webkit_user_script_unref(script);
    }

    g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(m_view, "load-failed", G_CALLBACK(OnLoadFailed), this);
    g_signal_connect(m_view, "create", G_CALLBACK(OnCreate), this);
    g_signal_connect(m_view, "notify::title", G_CALLBACK(OnTitleNotify), this);
    g_signal_connect(m_view, "context-menu", G_CALLBACK(OnContextMenu), this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);

    if (border) {
        m_top = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(m_top), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(m_top), GTK_WIDGET(m_view));
        g_object_ref_sink(m_top);
    } else {
        m_top = GTK_WIDGET(g_object_ref(m_view));
    }
    gtk_widget_show_all(m_top);
}

WebKitEngineView::~WebKitEngineView()
{
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(m_content, this);
    webkit_web_view_stop_loading(m_view);
    if (m_noScrollBars != nullptr)
        webkit_user_style_sheet_unref(m_noScrollBars);
    warm_web_process::Left(m_view); // out of the frame around it first, which goes now
    if (m_top != GTK_WIDGET(m_view))
        gtk_widget_destroy(m_top);
    g_object_unref(m_top);
    g_object_unref(m_view);
    g_object_unref(m_content);
}

void WebKitEngineView::Load(const std::string& url, const std::string& headers, bool bypassCache)
{
    WebKitURIRequest* request = webkit_uri_request_new(url.c_str());
    if (SoupMessageHeaders* requestHeaders = webkit_uri_request_get_http_headers(request)) {
        gchar** lines = g_strsplit(headers.c_str(), "\n", -1);
        for (gchar** line = lines; *line != nullptr; ++line) {
            gchar* colon = std::strchr(*line, ':');
            if (colon == nullptr)
                continue;
            *colon = '\0';
            gchar* name = g_strstrip(*line);
            gchar* value = g_strstrip(colon + 1);
            if (*name != '\0')
                soup_message_headers_replace(requestHeaders, name, value);
        }
        g_strfreev(lines);
        if (bypassCache)
            soup_message_headers_replace(requestHeaders, "Cache-Control", "no-cache");
    }
    webkit_web_view_load_request(m_view, request);
    g_object_unref(request);
}

void WebKitEngineView::Reload(bool bypassCache)
{
    if (bypassCache)
        webkit_web_view_reload_bypass_cache(m_view);
    else
        webkit_web_view_reload(m_view);
}

void WebKitEngineView::Stop()
{
    webkit_web_view_stop_loading(m_view);
}

bool WebKitEngineView::GoBack()
{
    if (!webkit_web_view_can_go_back(m_view))
        return false;
    webkit_web_view_go_back(m_view);
    return true;
}

bool WebKitEngineView::GoForward()
{
    if (!webkit_web_view_can_go_forward(m_view))
        return false;
    webkit_web_view_go_forward(m_view);
    return true;
}

std::string WebKitEngineView::Url() const
{
    const gchar* uri = webkit_web_view_get_uri(m_view);
    return uri ? uri : "";
}

std::string WebKitEngineView::Title() const
{
    const gchar* title = webkit_web_view_get_title(m_view);
    return title ? title : "";
}

bool WebKitEngineView::IsLoading() const
{
    return webkit_web_view_is_loading(m_view);
}

void WebKitEngineView::SetShowScrollBars(bool show)
{
    if (show == (m_noScrollBars == nullptr))
        return;
    if (show) {
        webkit_user_content_manager_remove_style_sheet(m_content, m_noScrollBars);
        webkit_user_style_sheet_unref(m_noScrollBars);
        m_noScrollBars = nullptr;
    } else {
        m_noScrollBars = webkit_user_style_sheet_new(kNoScrollBarsSheet, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(m_content, m_noScrollBars);
    }
}

void WebKitEngineView::SetScriptsEnabled(bool enabled)
{
    webkit_settings_set_enable_javascript(webkit_web_view_get_settings(m_view), enabled);
}

void WebKitEngineView::SetImagesEnabled(bool enabled)
{
    webkit_settings_set_auto_load_images(webkit_web_view_get_settings(m_view), enabled);
}

void WebKitEngineView::ExecuteEditingCommand(EditingCommand command)
{
    static const char* const kCommands[] = {WEBKIT_EDITING_COMMAND_SELECT_ALL, WEBKIT_EDITING_COMMAND_COPY,
                                            WEBKIT_EDITING_COMMAND_PASTE, WEBKIT_EDITING_COMMAND_CUT};
    webkit_web_view_execute_editing_command(m_view, kCommands[static_cast<int>(command)]);
}

void WebKitEngineView::SendTab(bool backwards)
{
    SendKey(backwards ? GDK_KEY_ISO_Left_Tab : GDK_KEY_Tab, backwards ? GDK_SHIFT_MASK : GdkModifierType(0));
}

void WebKitEngineView::Focus()
{
    gtk_widget_grab_focus(GTK_WIDGET(m_view));
}

void WebKitEngineView::SendKey(guint keyval, GdkModifierType modifiers)
{
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_view));
    if (window == nullptr)
        return; // not on screen: there is nothing that could take the key
    GdkDisplay* display = gdk_window_get_display(window);
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* keyboard = seat ? gdk_seat_get_keyboard(seat) : nullptr;
    guint16 keycode = 0;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0)
        keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);

    Focus();
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = modifiers;
        event->key.keyval = keyval;
        event->key.hardware_keycode = keycode;
        event->key.length = 0;
        event->key.string = g_strdup("");
        if (keyboard != nullptr)
            gdk_event_set_device(event, keyboard);
        gtk_widget_event(GTK_WIDGET(m_view), event);
        gdk_event_free(event);
    }
}

gboolean WebKitEngineView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer data)
{
    auto* self = static_cast<WebKitEngineView*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        Navigation navigation;
        navigation.url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const gchar* frame = webkit_navigation_action_get_frame_name(action);
        navigation.targetFrame = frame ? frame : "";
        navigation.redirect = webkit_navigation_action_is_redirect(action);
        navigation.userGesture = webkit_navigation_action_is_user_gesture(action);
        if (self->m_events.OnBeforeNavigate(navigation))
            webkit_policy_decision_ignore(decision);
        else
            webkit_policy_decision_use(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        WebKitURIResponse* uriResponse = webkit_response_policy_decision_get_response(response);
        if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
            guint status = webkit_uri_response_get_status_code(uriResponse);
            if (status >= 400 && self->m_events.OnNavigateError(webkit_uri_response_get_uri(uriResponse),
                                                               static_cast<int>(status))) {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
        }
        // The control has no downloads: an answer the page or one of its frames cannot show, or
        // one the server wants saved, is never written anywhere. (The engine's own choice would
        // save it in HOME under a name the site picks.)
        if (IsAttachment(uriResponse) || !webkit_response_policy_decision_is_mime_type_supported(response)) {
            RefuseDownload();
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    // New-window actions go on to "create", where they become the host's event.
    return FALSE;
}

void WebKitEngineView::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    auto* self = static_cast<WebKitEngineView*>(data);
    const gchar* uri = webkit_web_view_get_uri(view);
    std::string url = uri ? uri : "";
    if (event == WEBKIT_LOAD_COMMITTED) {
        if (!self->m_committed)
            warm_web_process::Committed(view);
        self->m_committed = true;
        self->m_committedSinceCrash = true;
        self->m_events.OnNavigationCommitted(url);
    } else if (event == WEBKIT_LOAD_FINISHED && self->m_committed) {
        self->m_events.OnDocumentComplete(url, true);
    }
}

void WebKitEngineView::OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                           gpointer data)
{
    auto* self = static_cast<WebKitEngineView*>(data);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        return; // ended on purpose
    const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "went over its memory limit" : "crashed";
    const gchar* uri = webkit_web_view_get_uri(view);
    // Without its process the view shows nothing more, the player a white page: like a
    // browser's tab, the page comes back in a new process.
    const bool reload = self->m_committedSinceCrash && uri != nullptr && *uri != '\0';
    std::fprintf(stderr, "web process of %s %s%s\n", uri != nullptr ? uri : "a blank page", why,
                 reload ? ": the page is loaded again" : "");
    self->m_committedSinceCrash = false;
    if (reload)
        webkit_web_view_reload(view);
}

gboolean WebKitEngineView::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
{
    auto* self = static_cast<WebKitEngineView*>(data);
    // Our own cancellations (a host's Cancel, Stop, a new navigation) are not errors.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
        return TRUE;
    int status = error->domain == WEBKIT_NETWORK_ERROR ? -error->code - 1 : -1;
    return self->m_events.OnNavigateError(uri ? uri : "", status) ? TRUE : FALSE;
}

GtkWidget* WebKitEngineView::OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer data)
{
    auto* self = static_cast<WebKitEngineView*>(data);
    const gchar* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const gchar* opener = webkit_web_view_get_uri(view);
    self->m_events.OnNewWindow(target ? target : "", opener ? opener : "",
                              webkit_navigation_action_is_user_gesture(action));
    return nullptr; // the control never opens a window of its own
}

void WebKitEngineView::OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* self = static_cast<WebKitEngineView*>(data);
    JSCValue* message = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_object(message))
        return;
    std::string type = StringProperty(message, "type");
    if (type == "click")
        self->m_events.OnDocumentClick(ReadChain(message));
    else if (type == "frame")
        self->m_events.OnDocumentComplete(StringProperty(message, "url"), false);
    else if (type == "focus")
        self->m_events.OnPageFocus();
}

void WebKitEngineView::OnTitleNotify(GObject*, GParamSpec*, gpointer data)
{
    auto* self = static_cast<WebKitEngineView*>(data);
    self->m_events.OnTitleChanged(self->Title());
}

gboolean WebKitEngineView::OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent* event, WebKitHitTestResult*,
                                      gpointer data)
{
    auto* self = static_cast<WebKitEngineView*>(data);
    gdouble x = 0, y = 0;
    if (event != nullptr)
        gdk_event_get_root_coords(event, &x, &y);
    return self->m_events.OnContextMenu(static_cast<int>(x), static_cast<int>(y)) ? TRUE : FALSE;
}
