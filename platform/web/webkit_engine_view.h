// The engine's web view: one WebKit web view and the signals the WebBrowser control is built
// from. This is the only class that talks to WebKit's views; it knows nothing of windows or COM.
#pragma once

#include "platform/web/web_engine_view.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

class WebKitEngineView final : public WebEngineView {
public:
    // border: a sunken frame around the page (the 3-D border of the control).
    WebKitEngineView(Events& events, bool border);
    ~WebKitEngineView() override;
    WebKitEngineView(const WebKitEngineView&) = delete;
    WebKitEngineView& operator=(const WebKitEngineView&) = delete;

    void* Widget() const override { return m_top; }

    // headers: extra request header lines ("Name: value", separated by CR LF).
    void Load(const std::string& url, const std::string& headers, bool bypassCache) override;
    void Reload(bool bypassCache) override;
    void Stop() override;
    bool GoBack() override;
    bool GoForward() override;
    std::string Url() const override;
    std::string Title() const override;
    bool IsLoading() const override;
    bool HasDocument() const override { return m_committed; }

    // Host preferences: scroll bars, scripts and images.
    void SetShowScrollBars(bool show) override;
    void SetScriptsEnabled(bool enabled) override;
    void SetImagesEnabled(bool enabled) override;

    void ExecuteEditingCommand(EditingCommand command) override;
    // Tab (or Shift+Tab when backwards) typed on the focused view: the page moves its focus.
    void SendTab(bool backwards) override;
    void Focus() override;

private:
    // Delivers a key press and release to the page, as typed on the focused view.
    void SendKey(guint keyval, GdkModifierType modifiers);

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
    static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self);
    static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
    static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
    static void OnTitleNotify(GObject*, GParamSpec*, gpointer self);
    static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent* event, WebKitHitTestResult*,
                                  gpointer self);
    static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);

    Events& m_events;
    GtkWidget* m_top = nullptr;
    WebKitWebView* m_view = nullptr;
    WebKitUserContentManager* m_content = nullptr;
    bool m_committed = false;
    // A page has committed since the web process last ended under it: a crash reloads the page
    // once, and a page that takes its new process down again before it shows stays blank.
    bool m_committedSinceCrash = true;
    WebKitUserStyleSheet* m_noScrollBars = nullptr;
};
