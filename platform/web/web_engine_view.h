// One web view of the engine and the signals the WebBrowser control is built from. The control
// knows views only through this interface, so that it lives in the executable and needs none of
// the engine's libraries until it makes its first view; the one class that talks to WebKit is
// WebKitEngineView (webkit_engine_view.h), which the web module carries.
//
// Strings are UTF-8. Events are delivered on the UI thread while its main context runs,
// synchronously from inside the engine's signal: BeforeNavigate's answer decides the navigation.
#pragma once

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

    virtual ~WebEngineView() = default;

    // The native widget to show (the view, or the frame around it); the view holds a reference
    // to it for its whole life.
    virtual void* Widget() const = 0;

    // headers: extra request header lines ("Name: value", separated by CR LF).
    virtual void Load(const std::string& url, const std::string& headers, bool bypassCache) = 0;
    virtual void Reload(bool bypassCache) = 0;
    virtual void Stop() = 0;
    virtual bool GoBack() = 0;
    virtual bool GoForward() = 0;
    virtual std::string Url() const = 0;
    virtual std::string Title() const = 0;
    virtual bool IsLoading() const = 0;
    virtual bool HasDocument() const = 0;

    // Host preferences: scroll bars, scripts and images.
    virtual void SetShowScrollBars(bool show) = 0;
    virtual void SetScriptsEnabled(bool enabled) = 0;
    virtual void SetImagesEnabled(bool enabled) = 0;

    enum class EditingCommand { SelectAll, Copy, Paste, Cut };
    virtual void ExecuteEditingCommand(EditingCommand command) = 0;
    // Tab (or Shift+Tab when backwards) typed on the focused view: the page moves its focus.
    virtual void SendTab(bool backwards) = 0;
    virtual void Focus() = 0;

    // Whether a view can be made at all: the engine needs a display.
    static bool DisplayAvailable();
    // What a user typed as an address, made one the engine can load: surrounding blanks go,
    // nothing becomes about:blank, an absolute path a file address, anything else without a
    // scheme an http address.
    static std::string FixUpAddress(std::string typed);
};
