/*
 * Opens web addresses, documents and folders through the desktop's default handlers. ShellExecuteW
 * sorts a request in a fixed order: browser program names, then web addresses, then paths on disk.
 * What passes goes to Launch, and Result turns the code into the return value and the last error.
 * The window, directory and show command are ignored.
 */
#include "platform/shell/shell_execute.h"

#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/paths.h"

#include <gio/gio.h>

#include <cwctype>

#include <string>

namespace {

// A code of 31 comes back both as the result and from GetLastError; 42 leaves the last error
// untouched.
HINSTANCE Result(int code)
{
    if (code <= 32)
        SetLastError(static_cast<DWORD>(code));
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(code));
}

const int kSuccess = 42; // any value above 32

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

// Only the last path component counts, so "C:\X\IEXPLORE.EXE" matches and "myiexplore.exe" does
// not.
bool IsBrowserProgram(const std::wstring& file)
{
    std::wstring name = Lower(file);
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name = name.substr(slash + 1);
    return name == L"iexplore.exe" || name == L"iexplore";
}

// An absolute http or https address with a host, trimmed; empty when it is anything else.
std::string WebAddress(const std::wstring& text)
{
    std::string address = WideToUtf8(text);
    size_t first = address.find_first_not_of(" \t\r\n\"");
    size_t last = address.find_last_not_of(" \t\r\n\"");
    if (first == std::string::npos)
        return {};
    address = address.substr(first, last - first + 1);
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr)
        return {};
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    // The host is null for a URI without an authority part. Both strings belong to uri, so they
    // are tested before it is released.
    bool web = (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0) && host &&
               *host;
    g_uri_unref(uri);
    return web ? address : std::string();
}

int Launch(const std::string& uri)
{
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
        return kSuccess;
    // A missing handler is told apart as "no association"; every other failure becomes "access
    // denied".
    int code = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED) ||
                       g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)
                   ? SE_ERR_NOASSOC
                   : SE_ERR_ACCESSDENIED;
    g_error_free(error);
    return code;
}

} // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT)
{
    if (file == nullptr || *file == L'\0')
        return Result(SE_ERR_FNF);
    std::wstring action = verb ? Lower(verb) : L"open";
    if (action.empty())
        action = L"open";

    if (IsBrowserProgram(file)) {
        if (action != L"open")
            return Result(SE_ERR_NOASSOC);
        // Missing parameters yield an empty address and so are refused; no blank browser is
        // opened.
        std::string address = WebAddress(parameters ? parameters : L"");
        if (address.empty())
            return Result(SE_ERR_ACCESSDENIED);
        return Result(Launch(address));
    }

    if (action != L"open" && action != L"explore")
        return Result(SE_ERR_NOASSOC);
    std::string address = WebAddress(file);
    if (!address.empty())
        return Result(action == L"open" ? Launch(address) : SE_ERR_NOASSOC);

    std::string path = ToPosixPath(file);
    GFile* target = g_file_new_for_path(path.c_str());
    // Symbolic links are followed, so a link to a program is judged as the program. A dangling
    // link counts as not found.
    GFileType type = g_file_query_file_type(target, G_FILE_QUERY_INFO_NONE, nullptr);
    int code;
    if (type == G_FILE_TYPE_UNKNOWN) {
        code = SE_ERR_FNF;
    } else if (action == L"explore" && type != G_FILE_TYPE_DIRECTORY) {
        // Folders usually carry the execute bit as well, hence the test for a regular file in the
        // next condition.
        code = SE_ERR_NOASSOC;
    } else if (type == G_FILE_TYPE_REGULAR && g_file_test(path.c_str(), G_FILE_TEST_IS_EXECUTABLE)) {
        // Programs are started with CreateProcessW; opening one here would run it unasked.
        code = SE_ERR_ACCESSDENIED;
    } else {
        // Launch takes a URI, and GIO escapes spaces and other special characters in the path
        // here.
        gchar* uri = g_file_get_uri(target);
        code = Launch(uri);
        g_free(uri);
    }
    g_object_unref(target);
    return Result(code);
}
