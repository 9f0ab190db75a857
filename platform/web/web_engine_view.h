// One WebKit web view and the signals the WebBrowser control is built from. This is the only
// class that talks to WebKit directly; it knows nothing of windows or COM.
//
// Strings are UTF-8. Events are delivered on the UI thread while its main context runs,
// synchronously from inside the engine's signal: BeforeNavigate's answer decides the navigation.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

// An element as a page script saw it when an event happened.
struct DomElementSnapshot {
    std::string tagName;                                      // as the DOM reports it: "A", "IMG", "svg"
    std::vector<std::pair<std::string, std::string>> attributes; // as written in the page
};

class WebEngineView {
public:
    struct Navigation {
        std::string url;
        std::string targetFrame; // the frame name a link or form targets, empty for none
        bool redirect = false;
        bool userGesture = false;
    };

    class Events {
    public:
        // Return true to cancel: the request is then never sent.
        virtual bool OnBeforeNavigate(const Navigation& navigation) = 0;
        // The main frame committed to a new document.
        virtual void OnNavigationCommitted(const std::string& url) = 0;
        // A document finished loading: the page itself, or one of its frames.
        virtual void OnDocumentComplete(const std::string& url, bool mainFrame) = 0;
        // The main frame's load failed (status: an HTTP status >= 400, or a negative network
        // error). Return true to cancel the error page; an HTTP error page is then not shown.
        virtual bool OnNavigateError(const std::string& url, int status) = 0;
        // The page wants a new window (target=_blank, window.open). No window is ever opened.
        virtual void OnNewWindow(const std::string& url, const std::string& openerUrl, bool userGesture) = 0;
        // A click on the main document, with the chain of elements from the target upwards.
        virtual void OnDocumentClick(const std::vector<DomElementSnapshot>& chain) = 0;
        virtual void OnTitleChanged(const std::string& title) = 0;
        // An element of the main document took the focus (autofocus, a script's focus()).
        virtual void OnPageFocus() = 0;
        // Return true when the host shows its own menu (or none) instead of the engine's.
        virtual bool OnContextMenu(int x, int y) = 0;

    protected:
        ~Events() = default;
    };

    // border: a sunken frame around the page (the 3-D border of the control).
    WebEngineView(Events& events, bool border);
    ~WebEngineView();
    WebEngineView(const WebEngineView&) = delete;
    WebEngineView& operator=(const WebEngineView&) = delete;

    // The widget to show (the view, or the frame around it); this object holds a reference to
    // it for its whole life.
    GtkWidget* Widget() const { return m_top; }

    // headers: extra request header lines ("Name: value", separated by CR LF).
    void Load(const std::string& url, const std::string& headers, bool bypassCache);
    void Reload(bool bypassCache);
    void Stop();
    bool GoBack();
    bool GoForward();
    std::string Url() const;
    std::string Title() const;
    bool IsLoading() const;
    bool HasDocument() const { return m_committed; }

    // Host preferences: scroll bars, scripts and images.
    void SetShowScrollBars(bool show);
    void SetScriptsEnabled(bool enabled);
    void SetImagesEnabled(bool enabled);

    enum class EditingCommand { SelectAll, Copy, Paste, Cut };
    void ExecuteEditingCommand(EditingCommand command);
    // Tab (or Shift+Tab when backwards) typed on the focused view: the page moves its focus.
    void SendTab(bool backwards);
    void Focus();

    // Whether a view can be made at all: the engine needs a display.
    static bool DisplayAvailable();
    // What a user typed as an address, made one the engine can load: surrounding blanks go,
    // nothing becomes about:blank, an absolute path a file address, anything else without a
    // scheme an http address.
    static std::string FixUpAddress(std::string typed);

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
