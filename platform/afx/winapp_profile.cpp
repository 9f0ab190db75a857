// CWinApp's profile: with a registry key (SetRegistryKey) the values live in
// HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>; without one, in the
// application's INI file.
#include "platform/afx/cwinapp.h"
#include "platform/core/errors.h"
#include "platform/core/profile.h"
#include "platform/core/registry.h"

#include <vector>

namespace {

// A registry key closed with the object.
class RegKey {
public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey()
    {
        if (m_key != nullptr)
            RegCloseKey(m_key);
    }
    // Meant for an object that holds no key yet: a handle already there would be overwritten
    // without being closed.
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

private:
    HKEY m_key = nullptr;
};

// Opens (or, for writing, creates) HKCU\Software\<key>\<app>[\<section>].
bool OpenProfileKey(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, bool create, RegKey& out)
{
    // With the key "Vendor", the application "Viewer" and the section "Recent" this gives
    // Software\Vendor\Viewer\Recent. A null section stops at the application's key, which
    // WriteProfileStringW needs for removing a section.
    CString path = CString(L"Software\\") + registryKey + L"\\" + profileName;
    if (section != nullptr)
        path += CString(L"\\") + section;
    // RegCreateKeyExW opens the key if it exists and otherwise creates it along with missing
    // parents. It is also the only branch that asks for write access, so deletions come through
    // here too.
    if (create)
        return RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                               nullptr, out.Out(), nullptr) == ERROR_SUCCESS;
    // Reading never creates keys: a section that was never written simply fails to open, and the
    // callers return their default.
    return RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, out.Out()) == ERROR_SUCCESS;
}

}  // namespace

UINT CWinApp::GetProfileIntW(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey == nullptr)
        return GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    RegKey key;
    if (!OpenProfileKey(m_pszRegistryKey, m_pszProfileName, lpszSection, false, key))
        return static_cast<UINT>(nDefault);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    // A value of another type, or one too large for a DWORD, counts as missing and yields the
    // default; a number stored as REG_SZ is not converted.
    if (RegQueryValueExW(key.Get(), lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return static_cast<UINT>(nDefault);
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey == nullptr) {
        CString text;
        text.Format(L"%d", nValue);
        return WritePrivateProfileStringW(lpszSection, lpszEntry, text, m_pszProfileName);
    }
    RegKey key;
    if (!OpenProfileKey(m_pszRegistryKey, m_pszProfileName, lpszSection, true, key))
        return FALSE;
    // Negative numbers survive the round trip as bit patterns: -5 is stored as 4294967291, and
    // GetProfileIntW returns that UINT, which converts back to -5 as an int.
    const auto value = static_cast<DWORD>(nValue);
    return RegSetValueExW(key.Get(), lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)) ==
           ERROR_SUCCESS;
}

CString CWinApp::GetProfileStringW(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    const CString fallback = lpszDefault != nullptr ? lpszDefault : L"";
    if (m_pszRegistryKey == nullptr) {
        std::vector<wchar_t> buffer(4096, L'\0');
        for (;;) {
            const DWORD length = GetPrivateProfileStringW(lpszSection, lpszEntry, fallback, buffer.data(),
                                                          static_cast<DWORD>(buffer.size()), m_pszProfileName);
            // A cut value is reported as the buffer size less one, so 4095 from 4096 places means
            // try again with 8192. A value of exactly 4095 characters looks the same and costs one
            // extra round.
            if (length + 1 < buffer.size())
                return CString(buffer.data(), static_cast<int>(length));
            buffer.resize(buffer.size() * 2);
        }
    }
    RegKey key;
    if (!OpenProfileKey(m_pszRegistryKey, m_pszProfileName, lpszSection, false, key))
        return fallback;
    DWORD type = 0;
    DWORD size = 0;
    // The first query fetches just the type and the size in bytes. Only REG_SZ is accepted, so a
    // REG_EXPAND_SZ value gives the fallback.
    if (RegQueryValueExW(key.Get(), lpszEntry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return fallback;
    // The extra zeroed character ends the string even if the stored data has no terminator, which
    // the registry does not guarantee. If the value grows between the two queries, the second
    // fails and the fallback is returned.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key.Get(), lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return fallback;
    return CString(buffer.data());
}

BOOL CWinApp::WriteProfileStringW(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (m_pszRegistryKey == nullptr)
        return WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (lpszEntry == nullptr) {
        // No entry: the whole section goes.
        RegKey appKey;
        if (!OpenProfileKey(m_pszRegistryKey, m_pszProfileName, nullptr, true, appKey))
            return FALSE;
        // SHDeleteKeyW also removes the subkeys of the section.
        return SHDeleteKeyW(appKey.Get(), lpszSection) == ERROR_SUCCESS;
    }
    RegKey key;
    if (!OpenProfileKey(m_pszRegistryKey, m_pszProfileName, lpszSection, true, key))
        return FALSE;
    // A null value deletes the entry; if there is no such entry, the result is FALSE.
    if (lpszValue == nullptr)
        return RegDeleteValueW(key.Get(), lpszEntry) == ERROR_SUCCESS;
    // The registry counts bytes and expects the terminator to be included: "abc" is stored as four
    // wide characters.
    const DWORD bytes = static_cast<DWORD>((wcslen(lpszValue) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key.Get(), lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue), bytes) ==
           ERROR_SUCCESS;
}
