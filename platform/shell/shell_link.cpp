// The shell link object: IShellLinkW for its fields, IPersistFile to store it as a Desktop Entry.
#include "platform/shell/shell_link.h"

#include "platform/com/ref_counted.h"
#include "platform/core/cstring.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/link_icon.h"
#include "platform/core/errors.h"
#include "platform/core/paths.h"

#include <cerrno>
#include <cstring>

const CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// maxChars includes the terminator: with 5, "notepad" becomes "note". A cut text still returns
// S_OK. Refusing sizes below 1 also keeps maxChars - 1 from turning into a huge unsigned count.
HRESULT CopyOut(const std::wstring& text, LPWSTR buffer, int maxChars)
{
    if (buffer == nullptr || maxChars <= 0)
        return E_INVALIDARG;
    size_t count = std::min(text.size(), static_cast<size_t>(maxChars - 1));
    std::wmemcpy(buffer, text.c_str(), count);
    buffer[count] = L'\0';
    return S_OK;
}

// Null leaves the field untouched, while an empty string clears it.
HRESULT CopyIn(LPCWSTR text, std::wstring& field)
{
    if (text == nullptr)
        return E_INVALIDARG;
    field = text;
    return S_OK;
}

// The entry's Name: the link's file name without folder and extension.
std::string LinkName(const std::string& posixPath)
{
    size_t slash = posixPath.rfind('/');
    std::string name = slash == std::string::npos ? posixPath : posixPath.substr(slash + 1);
    size_t dot = name.rfind('.');
    // Only the last extension goes, so "Notes.v2.lnk" gives "Notes.v2". A name whose only dot
    // comes first, such as ".hidden", stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Keeps the link's fields in m_link; the setters edit them in memory, and only Save writes them to
// disk. Both interfaces work on the same fields, so a client fills the link through one and stores
// it through the other.
class CShellLink final : public IShellLinkW, public IPersistFile, private RefCounted {
public:
    // IUnknown (one implementation for both interfaces)
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // The casts choose which base the caller's pointer refers to, as a void pointer cannot be
        // adjusted later. IUnknown gives the same pointer whichever interface is asked, which COM
        // uses to compare identity.
        if (riid == IID_IUnknown || riid == IID_IShellLinkW)
            *object = static_cast<IShellLinkW*>(this);
        else if (riid == IID_IPersistFile || riid == IID_IPersist)
            *object = static_cast<IPersistFile*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

    // IShellLinkW
    HRESULT GetPath(LPWSTR file, int maxChars, WIN32_FIND_DATAW* findData, DWORD) override
    {
        // Cleared first, so an empty target leaves blank data. A failed search does not fail the
        // call; the result depends on the path copy alone.
        if (findData != nullptr) {
            *findData = WIN32_FIND_DATAW{};
            HANDLE search = m_link.target.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(m_link.target.c_str(), findData);
            if (search != INVALID_HANDLE_VALUE)
                FindClose(search);
        }
        HRESULT hr = CopyOut(m_link.target, file, maxChars);
        // An unset target succeeds with S_FALSE and an empty string, but a bad buffer keeps its
        // error.
        return SUCCEEDED(hr) && m_link.target.empty() ? S_FALSE : hr;
    }
    HRESULT GetDescription(LPWSTR name, int maxChars) override { return CopyOut(m_link.description, name, maxChars); }
    HRESULT SetDescription(LPCWSTR name) override { return Change(CopyIn(name, m_link.description)); }
    HRESULT GetWorkingDirectory(LPWSTR dir, int maxChars) override { return CopyOut(m_link.workingDirectory, dir, maxChars); }
    HRESULT SetWorkingDirectory(LPCWSTR dir) override { return Change(CopyIn(dir, m_link.workingDirectory)); }
    HRESULT GetArguments(LPWSTR args, int maxChars) override { return CopyOut(m_link.arguments, args, maxChars); }
    HRESULT SetArguments(LPCWSTR args) override { return Change(CopyIn(args, m_link.arguments)); }
    HRESULT GetShowCmd(int* showCmd) override
    {
        if (showCmd == nullptr)
            return E_POINTER;
        *showCmd = m_link.showCmd;
        return S_OK;
    }
    HRESULT SetShowCmd(int showCmd) override
    {
        m_link.showCmd = showCmd;
        return Change(S_OK);
    }
    HRESULT GetIconLocation(LPWSTR iconPath, int maxChars, int* iconIndex) override
    {
        if (iconIndex == nullptr)
            return E_POINTER;
        *iconIndex = m_link.iconIndex;
        return CopyOut(m_link.iconPath, iconPath, maxChars);
    }
    HRESULT SetIconLocation(LPCWSTR iconPath, int iconIndex) override
    {
        m_link.iconIndex = iconIndex;
        return Change(CopyIn(iconPath, m_link.iconPath));
    }
    HRESULT SetPath(LPCWSTR file) override
    {
        if (file == nullptr || file[0] == L'\0')
            return E_INVALIDARG;
        // The target is replaced only after the path resolves, so a failure keeps the old one and
        // does not mark the link as changed.
        std::string path;
        if (!ResolveFilePath(file, path))
            return HRESULT_FROM_WIN32(GetLastError());
        // Stored with this platform's separators: the Exec line runs it as a POSIX path.
        m_link.target = Utf8ToWide(path);
        return Change(S_OK);
    }

    // IPersistFile
    HRESULT GetClassID(CLSID* clsid) override
    {
        if (clsid == nullptr)
            return E_POINTER;
        *clsid = CLSID_ShellLink;
        return S_OK;
    }
    // By COM convention S_OK means there are unsaved changes and S_FALSE means there are none.
    HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Load(LPCOLESTR fileName, DWORD) override
    {
        if (fileName == nullptr)
            return E_INVALIDARG;
        // Read into a local first, so a file that cannot be read leaves the current fields, file
        // name and dirty flag alone.
        ShellLinkData link;
        std::string path;
        if (!ResolveFilePath(fileName, path))
            return HRESULT_FROM_WIN32(GetLastError());
        if (!ReadDesktopEntry(path, link))
            return E_FAIL;
        m_link = link;
        // The name is kept as the caller gave it; a later Save without a name resolves it again.
        m_curFile = fileName;
        m_dirty = false;
        return S_OK;
    }
    // A null name saves to the current file. A name with remember set makes that file current, and
    // a name without it writes a copy, leaving the current file and the dirty flag as they were.
    HRESULT Save(LPCOLESTR fileName, BOOL remember) override
    {
        std::wstring target = fileName != nullptr ? std::wstring(fileName) : m_curFile;
        if (target.empty())
            return E_INVALIDARG;
        if (m_link.target.empty())
            return E_FAIL; // a link without target cannot be launched
        std::string path;
        if (!ResolveFilePath(target.c_str(), path))
            return HRESULT_FROM_WIN32(GetLastError());
        // An icon path set on the link wins over the icon found for the target; the window class
        // comes from the lookup in both cases.
        const LinkAppearance look = AppearanceForTarget(WideToUtf8(m_link.target), m_link.iconPath.empty());
        const std::string icon = m_link.iconPath.empty() ? look.iconName : ToPosixPath(m_link.iconPath.c_str());
        // errno is read straight after the write, before another call can overwrite it. EACCES
        // becomes access denied, and other failures are reported as a missing path.
        if (!WriteDesktopEntry(path, LinkName(path), m_link, icon, look.wmClass))
            return errno == EACCES ? E_ACCESSDENIED : HRESULT_FROM_WIN32(3); // ERROR_PATH_NOT_FOUND
        if (fileName == nullptr || remember) {
            m_curFile = target;
            m_dirty = false;
        }
        return S_OK;
    }
    HRESULT SaveCompleted(LPCOLESTR) override { return S_OK; }
    HRESULT GetCurFile(LPOLESTR* fileName) override
    {
        if (fileName == nullptr)
            return E_POINTER;
        // With no current file the caller gets the default pattern and S_FALSE. The copy has room
        // for the terminator, 6 characters for "*.lnk", and the caller frees it with
        // CoTaskMemFree.
        std::wstring name = m_curFile.empty() ? L"*.lnk" : m_curFile;
        auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(wchar_t)));
        if (copy == nullptr)
            return E_OUTOFMEMORY;
        std::wmemcpy(copy, name.c_str(), name.size() + 1);
        *fileName = copy;
        return m_curFile.empty() ? S_FALSE : S_OK;
    }

private:
    // Private, so outside code cannot delete the object or place it on the stack; its lifetime
    // runs through Release.
    ~CShellLink() = default;

    // Passes the result through and marks the link dirty only on success, so a rejected null
    // argument does not count as an edit.
    HRESULT Change(HRESULT hr)
    {
        if (SUCCEEDED(hr))
            m_dirty = true;
        return hr;
    }

    ShellLinkData m_link;
    // Empty until a Load or a remembered Save succeeds.
    std::wstring m_curFile;
    bool m_dirty = false;
};

} // namespace

HRESULT CreateShellLink(REFIID iid, LPVOID* object)
{
    auto* link = new CShellLink();
    HRESULT hr = link->QueryInterface(iid, object);
    // Gives up the creation reference. On success the one from QueryInterface keeps the object
    // alive for the caller; with an unsupported iid nothing holds it any longer.
    link->Release();
    return hr;
}

