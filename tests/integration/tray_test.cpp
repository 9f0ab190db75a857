// The tray icon as a tray host sees it: this test plays the desktop's StatusNotifierWatcher on
// the private session bus of the harness and drives the item as a panel would.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/gtk/gtk_init.h"
#include "platform/shell/notify_icon.h"
#include "platform/user/winuser.h"
#include "tests/integration/web_test_support.h"

namespace {

constexpr UINT kTrayMessage = WM_USER + 1;

// A tray host on its own connection and thread, as a panel process would be.
class TrayHost {
public:
    TrayHost()
    {
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        connection_ = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        g_free(address);
        thread_ = std::thread([this] {
            g_main_context_push_thread_default(context_);
            g_main_loop_run(loop_);
        });
    }
    ~TrayHost()
    {
        // Quit from inside the loop: a quit that came before the loop ran would be lost.
        Invoke([this] { g_main_loop_quit(loop_); });
        thread_.join();
        g_object_unref(connection_);
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    bool Connected() const { return connection_ != nullptr; }

    // Starts the watcher service: takes its well-known name and answers registrations.
    bool StartWatcher()
    {
        std::promise<bool> done;
        auto answer = done.get_future();
        Invoke([&] {
            static const char* xml =
                "<node><interface name='org.kde.StatusNotifierWatcher'>"
                "<method name='RegisterStatusNotifierItem'><arg name='service' type='s' direction='in'/></method>"
                "</interface></node>";
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
            static const GDBusInterfaceVTable vtable = {&TrayHost::OnCall, nullptr, nullptr, {}};
            guint id = g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher", node->interfaces[0],
                                                         &vtable, this, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(
                connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            guint32 result = 0;
            if (reply) {
                g_variant_get(reply, "(u)", &result);
                g_variant_unref(reply);
            }
            done.set_value(id != 0 && result == 1);
        });
        return answer.get();
    }

    std::vector<std::string> Registered()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return registered_;
    }

    // Calls a method of the item as the panel does on a click.
    bool Call(const std::string& service, const char* method, int x, int y)
    {
        GVariant* reply = g_dbus_connection_call_sync(connection_, service.c_str(), "/StatusNotifierItem",
                                                      "org.kde.StatusNotifierItem", method, g_variant_new("(ii)", x, y),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (reply)
            g_variant_unref(reply);
        return reply != nullptr;
    }

    // The title shown in the item's tooltip.
    std::string ToolTipTitle(const std::string& service)
    {
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, service.c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.kde.StatusNotifierItem", "ToolTip"), G_VARIANT_TYPE("(v)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (!reply)
            return "<no answer>";
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        const char* title = nullptr;
        g_variant_get_child(value, 2, "&s", &title);
        std::string result = title ? title : "";
        g_variant_unref(value);
        g_variant_unref(reply);
        return result;
    }

    // The first picture of the item's IconPixmap: width, height and the A, R, G, B bytes.
    struct Pixmap {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> argb;
    };
    Pixmap IconPixmap(const std::string& service)
    {
        Pixmap pixmap;
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, service.c_str(), "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.kde.StatusNotifierItem", "IconPixmap"), G_VARIANT_TYPE("(v)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (!reply)
            return pixmap;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        if (g_variant_is_of_type(value, G_VARIANT_TYPE("a(iiay)")) && g_variant_n_children(value) > 0) {
            GVariant* bytes = nullptr;
            g_variant_get_child(value, 0, "(ii@ay)", &pixmap.width, &pixmap.height, &bytes);
            gsize size = 0;
            const auto* data = static_cast<const unsigned char*>(g_variant_get_fixed_array(bytes, &size, 1));
            pixmap.argb.assign(data, data + size);
            g_variant_unref(bytes);
        }
        g_variant_unref(value);
        g_variant_unref(reply);
        return pixmap;
    }

    bool NameHasOwner(const std::string& name)
    {
        GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner",
                                                      g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        gboolean owned = FALSE;
        if (reply) {
            g_variant_get(reply, "(b)", &owned);
            g_variant_unref(reply);
        }
        return owned;
    }

private:
    template <typename F> void Invoke(F&& work)
    {
        // Always on the host's thread, even before its loop runs.
        auto* call = new std::function<void()>(std::forward<F>(work));
        GSource* source = g_idle_source_new();
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            call, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        g_source_attach(source, context_);
        g_source_unref(source);
    }

    static void OnCall(GDBusConnection*, const char* sender, const char*, const char*, const char*,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        auto* host = static_cast<TrayHost*>(self);
        const char* service = nullptr;
        g_variant_get(parameters, "(&s)", &service);
        {
            std::lock_guard<std::mutex> lock(host->mutex_);
            // A service given as a path means "the sender's unique name".
            host->registered_.push_back(service[0] == '/' ? std::string(sender) : std::string(service));
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    GMainContext* context_;
    GMainLoop* loop_;
    GDBusConnection* connection_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> registered_;
};

struct Callback {
    WPARAM wParam;
    LPARAM lParam;
    POINT at; // GetMessagePos of the callback
};
std::vector<Callback> g_callbacks;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kTrayMessage) {
        const DWORD pos = GetMessagePos();
        g_callbacks.push_back({wParam, lParam, POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)}});
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

template <typename Done> bool WaitFor(Done done, int timeoutMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class Tray : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host_.Connected()) << "no session bus: run under run_integration.sh";
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = L"TrayOwner";
        RegisterClassExW(&wc);
        owner_ = CreateWindowExW(0, L"TrayOwner", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
        g_callbacks.clear();
    }
    void TearDown() override { DestroyWindow(owner_); }

    NOTIFYICONDATAW Data(const wchar_t* tip)
    {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = owner_;
        data.uID = 0;
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = kTrayMessage;
        wcsncpy(data.szTip, tip, 127);
        return data;
    }

    TrayHost host_;
    HWND owner_ = nullptr;
};

TEST_F(Tray, ClicksOfTheTrayHostReachTheOwnerWindow)
{
    ASSERT_TRUE(host_.StartWatcher());
    NOTIFYICONDATAW data = Data(L"《Morvane》微端");
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    ASSERT_TRUE(WaitFor([&] { return !host_.Registered().empty(); }));
    const std::string item = host_.Registered().front();
    EXPECT_EQ(host_.ToolTipTitle(item), "《Morvane》微端");

    // A left click: the owner hears the button going down (then up), with the icon's id.
    ASSERT_TRUE(host_.Call(item, "Activate", 640, 20));
    ASSERT_TRUE(WaitFor([] { return g_callbacks.size() >= 2; }));
    EXPECT_EQ(g_callbacks[0].wParam, 0u);
    EXPECT_EQ(g_callbacks[0].lParam, WM_LBUTTONDOWN);
    EXPECT_EQ(g_callbacks[1].lParam, WM_LBUTTONUP);

    // The context-menu request is a right click. Its message carries the place the host
    // reported, for the owner's menu; the user's pointer stays where it is.
    ASSERT_TRUE(webtest::Xdotool("mousemove 333 444"));
    POINT pointer{};
    ASSERT_TRUE(WaitFor([&] { return GetCursorPos(&pointer) && pointer.x == 333 && pointer.y == 444; }));
    g_callbacks.clear();
    ASSERT_TRUE(host_.Call(item, "ContextMenu", 700, 30));
    ASSERT_TRUE(WaitFor([] { return g_callbacks.size() >= 2; }));
    EXPECT_EQ(g_callbacks[0].lParam, WM_RBUTTONDOWN);
    EXPECT_EQ(g_callbacks[1].lParam, WM_RBUTTONUP);
    for (const Callback& callback : g_callbacks) {
        EXPECT_EQ(callback.at.x, 700);
        EXPECT_EQ(callback.at.y, 30);
    }
    // A host that reports no place (0, 0): the pointer's own place.
    g_callbacks.clear();
    ASSERT_TRUE(host_.Call(item, "ContextMenu", 0, 0));
    ASSERT_TRUE(WaitFor([] { return g_callbacks.size() >= 2; }));
    EXPECT_EQ(g_callbacks[1].at.x, 333);
    EXPECT_EQ(g_callbacks[1].at.y, 444);
    ASSERT_TRUE(GetCursorPos(&pointer));
    EXPECT_EQ(pointer.x, 333);
    EXPECT_EQ(pointer.y, 444);

    // A new tip shows; the other parts stay.
    NOTIFYICONDATAW tipOnly = Data(L"new tip");
    tipOnly.uFlags = NIF_TIP;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &tipOnly));
    EXPECT_EQ(host_.ToolTipTitle(item), "new tip");
    g_callbacks.clear();
    ASSERT_TRUE(host_.Call(item, "Activate", 1, 1));
    EXPECT_TRUE(WaitFor([] { return !g_callbacks.empty() && g_callbacks[0].lParam == WM_LBUTTONDOWN; }));

    // Deleted, the item leaves the bus, and it can be deleted only once.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    EXPECT_FALSE(host_.NameHasOwner(item));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
}

TEST_F(Tray, AnIconAddedBeforeTheTrayHostStartsIsShownWhenItComes)
{
    NOTIFYICONDATAW data = Data(L"early");
    data.uID = 7;
    // No tray host runs (and the bare X server has no system tray): the icon is kept, but the
    // answer says that nothing shows it.
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
    // The same id of the same window cannot be added twice.
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));

    ASSERT_TRUE(host_.StartWatcher());
    ASSERT_TRUE(WaitFor([&] { return !host_.Registered().empty(); }));
    const std::string item = host_.Registered().front();
    EXPECT_EQ(host_.ToolTipTitle(item), "early");
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data)) << "shown once the host has it";
    ASSERT_TRUE(host_.Call(item, "Activate", 5, 5));
    ASSERT_TRUE(WaitFor([] { return !g_callbacks.empty(); }));
    EXPECT_EQ(g_callbacks[0].wParam, 7u);
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
}

// A 16 × 16 icon image (24-bit colour with its AND mask): every pixel RGB(0x12, 0x34, 0x56)
// except the top-left one, which the mask makes transparent.
std::vector<BYTE> SolidIconImage()
{
    std::vector<BYTE> image(40, 0);
    image[0] = 40;
    image[4] = 16;
    image[8] = 32;  // colour rows and mask rows
    image[12] = 1;
    image[14] = 24;
    for (int row = 0; row < 16; ++row)
        for (int x = 0; x < 16; ++x)
            image.insert(image.end(), {0x56, 0x34, 0x12});
    for (int row = 15; row >= 0; --row)  // bottom-up: the last mask row is the top one
        image.insert(image.end(), {static_cast<BYTE>(row == 0 ? 0x80 : 0), 0, 0, 0});
    return image;
}

TEST_F(Tray, TheHostReadsTheIconsPixels)
{
    std::vector<BYTE> image = SolidIconImage();
    HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0, 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(host_.StartWatcher());
    NOTIFYICONDATAW data = Data(L"icon");
    data.hIcon = icon;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    ASSERT_TRUE(WaitFor([&] { return !host_.Registered().empty(); }));
    TrayHost::Pixmap pixmap = host_.IconPixmap(host_.Registered().front());
    EXPECT_EQ(pixmap.width, 16);
    EXPECT_EQ(pixmap.height, 16);
    ASSERT_EQ(pixmap.argb.size(), 16u * 16u * 4u);
    EXPECT_EQ(pixmap.argb[0], 0);  // transparent corner
    const std::vector<unsigned char> second(pixmap.argb.begin() + 4, pixmap.argb.begin() + 8);
    EXPECT_EQ(second, (std::vector<unsigned char>{0xFF, 0x12, 0x34, 0x56}));

    // An icon that is no longer alive leaves the item without a picture rather than failing.
    EXPECT_TRUE(DestroyIcon(icon));
    ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
    EXPECT_EQ(host_.IconPixmap(host_.Registered().front()).argb.size(), 0u);
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
}

TEST_F(Tray, RefusesDataWithoutAnOwnerWindow)
{
    NOTIFYICONDATAW data = Data(L"x");
    data.hWnd = nullptr;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, nullptr));
}

} // namespace

// The real display, so that the pointer the tests watch is the X server's.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string error;
    if (!InitGtkBackend(error)) {
        std::fprintf(stderr, "tray_test: %s\n", error.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
