/*
 * Converts a ShellLinkData to and from a Desktop Entry key file. Writing stores the link twice: as
 * standard keys, with target and arguments quoted into one Exec line, and as private keys holding
 * the original fields. On reading, the private target key decides the way: if present, target and
 * arguments come from the private keys, otherwise they are rebuilt by parsing Exec. Text is UTF-8
 * in the file and wide in the link.
 */
#include "platform/shell/desktop_entry.h"

#include "platform/core/cstring.h"
#include "platform/core/process.h"
#include "platform/shell/desktop_file_write.h"

#include <glib.h>

#include <cerrno>

namespace {

const char* const kGroup = G_KEY_FILE_DESKTOP_GROUP;
// The link's own fields, kept verbatim so that Load gives back what Save was given.
const char* const kTargetKey = "X-Morvane-Target";
const char* const kArgumentsKey = "X-Morvane-Arguments";
const char* const kIconLocationKey = "X-Morvane-IconLocation";
const char* const kIconIndexKey = "X-Morvane-IconIndex";
const char* const kShowCmdKey = "X-Morvane-ShowCmd";

// The list has no percent sign, because that needs doubling rather than quotes. Its characters are
// all ASCII, so no byte of a multi-byte UTF-8 character can match.
bool IsReserved(char ch)
{
    static const char reserved[] = " \t\n\"'\\><~|&;$*?#()`";
    for (const char* p = reserved; *p != '\0'; ++p)
        if (ch == *p)
            return true;
    return false;
}

// A single percent sign starts a field code in Exec, so 50% has to be written as 50%%.
std::string DoublePercent(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        out += ch;
        if (ch == '%')
            out += '%';
    }
    return out;
}

std::string ExecLine(const ShellLinkData& link)
{
    // The target is quoted even without reserved characters. Each argument is quoted by itself, so
    // target /opt/app with the tail a "b c" gives "/opt/app" a "b c".
    std::string exec = QuoteExecArgument(WideToUtf8(link.target), true);
    for (const std::wstring& argument : SplitCommandLine(link.arguments.c_str()))
        exec += " " + QuoteExecArgument(WideToUtf8(argument), false);
    return exec;
}

std::wstring WideValue(GKeyFile* file, const char* key)
{
    gchar* value = g_key_file_get_string(file, kGroup, key, nullptr);
    if (value == nullptr)
        return {};
    std::wstring text = Utf8ToWide(value);
    g_free(value);
    return text;
}

// Target and arguments of a foreign entry, from its Exec line.
void FromExecLine(GKeyFile* file, ShellLinkData& link)
{
    gchar* exec = g_key_file_get_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    if (exec == nullptr)
        return;
    // Undoes DoublePercent: the first of two percent signs is copied and the second skipped, so
    // 50%% becomes 50%.
    std::string line;
    for (const char* p = exec; *p != '\0'; ++p) {
        line += *p;
        if (p[0] == '%' && p[1] == '%')
            ++p; // a literal percent sign
    }
    g_free(exec);
    gchar** argv = nullptr;
    // GLib treats a line without any argument as an error, so after success argv[0] exists. On
    // failure there is no argv to free and link stays as it was.
    if (!g_shell_parse_argv(line.c_str(), nullptr, &argv, nullptr))
        return;
    link.target = Utf8ToWide(argv[0]);
    std::wstring tail;
    for (gchar** arg = argv + 1; *arg != nullptr; ++arg) {
        if (!tail.empty())
            tail += L' ';
        std::wstring argument = Utf8ToWide(*arg);
        // Empty arguments and those with a blank get quotes, so that each remains one argument: x
        // y and z become "x y" z. An empty argument adds two quotes, so an empty tail means none
        // was added yet.
        tail += argument.find_first_of(L" \t") == std::wstring::npos && !argument.empty()
                    ? argument
                    : L"\"" + argument + L"\"";
    }
    link.arguments = tail;
    g_strfreev(argv);
}

} // namespace

std::string QuoteExecArgument(const std::string& argument, bool alwaysQuote)
{
    // An empty argument without quotes would vanish from the line.
    bool needsQuotes = alwaysQuote || argument.empty();
    for (char ch : argument)
        if (IsReserved(ch))
            needsQuotes = true;
    if (!needsQuotes)
        return DoublePercent(argument);
    std::string quoted = "\"";
    for (char ch : argument) {
        // The backslash is itself escaped, so C:\a b becomes "C:\\a b" here; the key file doubles
        // each backslash once more when it stores the string.
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\')
            quoted += '\\';
        quoted += ch;
    }
    quoted += '"';
    return DoublePercent(quoted);
}

bool WriteDesktopEntry(const std::string& path, const std::string& name, const ShellLinkData& link,
                       const std::string& icon, const std::string& wmClass)
{
    GKeyFile* file = g_key_file_new();
    g_key_file_set_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
    g_key_file_set_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_NAME, name.c_str());
    if (!link.description.empty())
        g_key_file_set_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_COMMENT, WideToUtf8(link.description).c_str());
    g_key_file_set_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, ExecLine(link).c_str());
    if (!link.workingDirectory.empty())
        g_key_file_set_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_PATH, WideToUtf8(link.workingDirectory).c_str());
    if (!icon.empty())
        g_key_file_set_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_ICON, icon.c_str());
    g_key_file_set_boolean(file, kGroup, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
    // The desktop ties the running program's windows to this entry (taskbar grouping, the
    // entry's icon on them) by their WM_CLASS.
    if (!wmClass.empty())
        g_key_file_set_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_STARTUP_WM_CLASS, wmClass.c_str());
    g_key_file_set_string(file, kGroup, kTargetKey, WideToUtf8(link.target).c_str());
    g_key_file_set_string(file, kGroup, kArgumentsKey, WideToUtf8(link.arguments).c_str());
    if (!link.iconPath.empty()) {
        g_key_file_set_string(file, kGroup, kIconLocationKey, WideToUtf8(link.iconPath).c_str());
        g_key_file_set_integer(file, kGroup, kIconIndexKey, link.iconIndex);
    }
    g_key_file_set_integer(file, kGroup, kShowCmdKey, link.showCmd);

    gsize length = 0;
    gchar* data = g_key_file_to_data(file, &length, nullptr);
    g_key_file_free(file);
    const std::string bytes(data, length);
    g_free(data);
    GError* error = nullptr;
    // Desktops only launch entries that are executable.
    if (!WriteDesktopFile(path, bytes, 0755, &error)) {
        // Callers get errno instead of a GError: a missing path component becomes ENOENT, every
        // other failure EACCES. WriteDesktopFile sets the error whenever it returns false, so it
        // is not null here.
        errno = error->domain == G_FILE_ERROR && error->code == G_FILE_ERROR_NOENT ? ENOENT : EACCES;
        g_error_free(error);
        return false;
    }
    return true;
}

bool ReadDesktopEntry(const std::string& path, ShellLinkData& link)
{
    GKeyFile* file = g_key_file_new();
    bool ok = g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr);
    if (ok) {
        gchar* type = g_key_file_get_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr);
        ok = type != nullptr && g_strcmp0(type, G_KEY_FILE_DESKTOP_TYPE_APPLICATION) == 0;
        g_free(type);
    }
    if (ok) {
        // Clears what the caller had in link, so that keys the entry lacks leave defaults. Until
        // here link is untouched, so a failed read does not change it.
        link = ShellLinkData{};
        if (g_key_file_has_key(file, kGroup, kTargetKey, nullptr)) {
            link.target = WideValue(file, kTargetKey);
            link.arguments = WideValue(file, kArgumentsKey);
        } else {
            FromExecLine(file, link);
        }
        link.description = WideValue(file, G_KEY_FILE_DESKTOP_KEY_COMMENT);
        link.workingDirectory = WideValue(file, G_KEY_FILE_DESKTOP_KEY_PATH);
        link.iconPath = WideValue(file, kIconLocationKey);
        if (link.iconPath.empty())
            link.iconPath = WideValue(file, G_KEY_FILE_DESKTOP_KEY_ICON);
        link.iconIndex = g_key_file_get_integer(file, kGroup, kIconIndexKey, nullptr);
        // A missing key reads as integer 0, which would replace the default showCmd of 1, hence
        // the check. For the icon index 0 is the default anyway.
        if (g_key_file_has_key(file, kGroup, kShowCmdKey, nullptr))
            link.showCmd = g_key_file_get_integer(file, kGroup, kShowCmdKey, nullptr);
    }
    g_key_file_free(file);
    return ok;
}
