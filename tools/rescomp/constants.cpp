/*
 * Translates the names of Win32 window, dialog, control, key and version constants into their
 * numbers, using one fixed table. A name that is not in the table gives an empty optional, which
 * keeps it apart from a constant whose value is zero.
 */
#include "tools/rescomp/constants.h"

#include <map>

// Matches one whole name, case included. An expression such as "WS_CHILD | WS_VISIBLE" is not
// found; the caller looks up each name and combines the values, here to 0x50000000.
std::optional<std::uint32_t> LookupConstant(const std::string& name)
{
    // Built on the first call and kept for later ones. Values may repeat, as with WS_GROUP and
    // WS_MINIMIZEBOX, so a number can't be turned back into one name. A repeated name would be
    // dropped silently, keeping the first entry.
    static const std::map<std::string, std::uint32_t> table = {
        // Window styles.
        {"WS_OVERLAPPED", 0x00000000}, {"WS_POPUP", 0x80000000}, {"WS_CHILD", 0x40000000},
        {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", 0x10000000}, {"WS_DISABLED", 0x08000000},
        {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
        {"WS_CAPTION", 0x00C00000}, {"WS_BORDER", 0x00800000}, {"WS_DLGFRAME", 0x00400000},
        {"WS_VSCROLL", 0x00200000}, {"WS_HSCROLL", 0x00100000}, {"WS_SYSMENU", 0x00080000},
        {"WS_THICKFRAME", 0x00040000}, {"WS_GROUP", 0x00020000}, {"WS_TABSTOP", 0x00010000},
        {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
        // Extended window styles.
        {"WS_EX_TOPMOST", 0x00000008}, {"WS_EX_TRANSPARENT", 0x00000020},
        {"WS_EX_TOOLWINDOW", 0x00000080}, {"WS_EX_CLIENTEDGE", 0x00000200},
        {"WS_EX_CONTROLPARENT", 0x00010000}, {"WS_EX_APPWINDOW", 0x00040000},
        {"WS_EX_LAYERED", 0x00080000},
        // Dialog styles.
        {"DS_ABSALIGN", 0x01}, {"DS_SYSMODAL", 0x02}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", 0x40},
        {"DS_MODALFRAME", 0x80}, {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200},
        {"DS_3DLOOK", 0x04}, {"DS_FIXEDSYS", 0x08}, {"DS_NOFAILCREATE", 0x10}, {"DS_CONTROL", 0x400},
        {"DS_CENTER", 0x800}, {"DS_CENTERMOUSE", 0x1000}, {"DS_CONTEXTHELP", 0x2000},
        {"DS_SHELLFONT", 0x48},
        // Button styles.
        {"BS_PUSHBUTTON", 0x0}, {"BS_DEFPUSHBUTTON", 0x1}, {"BS_CHECKBOX", 0x2},
        {"BS_AUTOCHECKBOX", 0x3}, {"BS_GROUPBOX", 0x7}, {"BS_OWNERDRAW", 0xB},
        // Static styles.
        {"SS_LEFT", 0x0}, {"SS_CENTER", 0x1}, {"SS_RIGHT", 0x2}, {"SS_NOTIFY", 0x100},
        // The dialog manager's own control ids.
        {"IDOK", 1}, {"IDCANCEL", 2},
        // Virtual keys.
        {"VK_BACK", 0x08}, {"VK_TAB", 0x09}, {"VK_RETURN", 0x0D}, {"VK_ESCAPE", 0x1B},
        {"VK_SPACE", 0x20}, {"VK_DELETE", 0x2E}, {"VK_F1", 0x70}, {"VK_F2", 0x71}, {"VK_F3", 0x72},
        {"VK_F4", 0x73}, {"VK_F5", 0x74}, {"VK_F6", 0x75}, {"VK_F7", 0x76}, {"VK_F8", 0x77},
        {"VK_F9", 0x78}, {"VK_F10", 0x79}, {"VK_F11", 0x7A}, {"VK_F12", 0x7B},
        // Version record.
        {"VS_FF_DEBUG", 0x1}, {"VS_FF_PRERELEASE", 0x2}, {"VS_FFI_FILEFLAGSMASK", 0x3F},
        {"VOS_NT_WINDOWS32", 0x00040004}, {"VFT_APP", 0x1}, {"VFT_DLL", 0x2}, {"VFT2_UNKNOWN", 0x0},
    };
    auto found = table.find(name);
    // Test the optional, not the number: WS_OVERLAPPED is found and yields 0.
    if (found == table.end())
        return std::nullopt;
    return found->second;
}
