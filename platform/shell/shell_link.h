// Shell links. On this platform a link is a freedesktop Desktop Entry: a link saved as
// "name.lnk" is written as "name.desktop" (Type=Application, Name=name, Exec=the quoted target
// and the arguments, Icon=an image file), executable so that desktops treat it as trusted.
// Create it with CoCreateInstance(CLSID_ShellLink, ..., IID_IShellLinkW) and save it through
// its IPersistFile.
#pragma once

#include "platform/com/objbase.h"
#include "platform/com/persist_file.h"
#include "platform/core/files.h"

extern const CLSID CLSID_ShellLink;
extern const IID IID_IShellLinkW;

// The class factory of CLSID_ShellLink (the platform's start-up registers it).
HRESULT CreateShellLink(REFIID iid, LPVOID* object);

// Flags of IShellLinkW::GetPath.
#define SLGP_SHORTPATH 0x1
#define SLGP_UNCPRIORITY 0x2
#define SLGP_RAWPATH 0x4

struct IShellLinkW : IUnknown {
    // findData, when given, receives the target's name, attributes, times and size.
    virtual HRESULT GetPath(LPWSTR file, int maxChars, WIN32_FIND_DATAW* findData, DWORD flags) = 0;
    virtual HRESULT GetDescription(LPWSTR name, int maxChars) = 0;
    virtual HRESULT SetDescription(LPCWSTR name) = 0;
    virtual HRESULT GetWorkingDirectory(LPWSTR dir, int maxChars) = 0;
    virtual HRESULT SetWorkingDirectory(LPCWSTR dir) = 0;
    virtual HRESULT GetArguments(LPWSTR args, int maxChars) = 0;
    // The arguments as a Windows command-line tail; they are split by the Windows rules
    // (blanks separate, double quotes group) into the arguments of the entry's Exec line.
    virtual HRESULT SetArguments(LPCWSTR args) = 0;
    virtual HRESULT GetShowCmd(int* showCmd) = 0;
    virtual HRESULT SetShowCmd(int showCmd) = 0;
    virtual HRESULT GetIconLocation(LPWSTR iconPath, int maxChars, int* iconIndex) = 0;
    // The icon file; icon files hold one image set here, so the index is kept but not used.
    virtual HRESULT SetIconLocation(LPCWSTR iconPath, int iconIndex) = 0;
    virtual HRESULT SetPath(LPCWSTR file) = 0;

protected:
    ~IShellLinkW() = default;
};
using IShellLink = IShellLinkW;
