/*
 * Keeps a user hive and a machine hive, each in a text file that is parsed anew whenever keys or
 * values are read or changed. An open handle stores a hive and a path, not a node, so each use
 * looks the key up again and notices when it has been deleted. Reads run a callback on a private
 * tree; writes lock, re-read, run the callback and replace the file only if it succeeded. The
 * mutex-guarded set of live handles is the only state kept in memory between calls. Handles from
 * open and create stay valid until RegCloseKey frees them.
 */
#include "platform/core/registry.h"

#include "platform/core/atomic_file.h"
#include "platform/core/cstring.h"
#include "platform/core/errors.h"
#include "platform/core/registry_hive.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Hive { User, Machine };

struct HiveFiles {
    std::string folder;
    std::string file;
    std::string lock;
};

// The environment is read on each call, and an empty variable counts as unset. With
// XDG_CONFIG_HOME set to "/x" and no override, the user hive is "/x/morvane-registry/user.reg".
HiveFiles filesOf(Hive hive)
{
    HiveFiles f;
    if (hive == Hive::User) {
        if (const char* dir = std::getenv("MORVANE_USER_HIVE_DIR"); dir && *dir) {
            f.folder = dir;
        } else if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
            f.folder = std::string(config) + "/morvane-registry";
        } else {
            const char* home = std::getenv("HOME");
            f.folder = std::string(home ? home : "") + "/.config/morvane-registry";
        }
        f.file = f.folder + "/user.reg";
    } else {
        const char* dir = std::getenv("MORVANE_MACHINE_HIVE_DIR");
        f.folder = (dir && *dir) ? dir : "/var/lib/morvane-registry";
        f.file = f.folder + "/machine.reg";
    }
    // The lock has its own file because the hive file is replaced while the lock is held.
    f.lock = f.file + ".lock";
    return f;
}

// An open key: which hive, the path below the hive's root, and whether it may be written.
struct KeyHandle {
    Hive hive;
    std::wstring path;
    // Decided when the key is opened or created, and checked before values are set or deleted.
    bool writable;
};

std::mutex g_handlesMutex;
// Owns every handle given out and not yet closed. A pointer from a caller is looked up here before
// it is dereferenced.
std::set<KeyHandle*> g_handles;

// Turns a caller's key into a hive and path. The two roots are constants outside the set and stand
// for an empty path with writing allowed.
bool resolve(HKEY key, KeyHandle& out)
{
    if (key == HKEY_CURRENT_USER) {
        out = {Hive::User, L"", true};
        return true;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        out = {Hive::Machine, L"", true};
        return true;
    }
    std::lock_guard lock(g_handlesMutex);
    auto* handle = reinterpret_cast<KeyHandle*>(key);
    if (!g_handles.count(handle))
        return false;
    // Copied under the mutex, so the caller's copy stays usable if another thread closes the
    // handle right afterwards.
    out = *handle;
    return true;
}

HKEY newHandle(Hive hive, const std::wstring& path, bool writable)
{
    auto* handle = new KeyHandle{hive, path, writable};
    std::lock_guard lock(g_handlesMutex);
    g_handles.insert(handle);
    return reinterpret_cast<HKEY>(handle);
}

// Rebuilds the path from its parts so that no separator stands in front: "Software" and "A\B" give
// "Software\A\B". A null sub gives the base key again.
std::wstring join(const std::wstring& base, LPCWSTR sub)
{
    std::wstring path;
    for (const auto& part : RegSplitPath(base + L"\\" + (sub ? sub : L""))) {
        if (!path.empty())
            path += L'\\';
        path += part;
    }
    return path;
}

bool wantsWrite(REGSAM desired)
{
    // One of these bits is enough. The answer becomes a single flag, so whichever bit asked for
    // it, the handle may set and delete values.
    return desired & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | 0x00010000u /* DELETE */ | 0x00040000u /* WRITE_DAC */
                      | 0x00080000u /* WRITE_OWNER */);
}

// The folder (and the hive file, once it exists) must be writable for any change; for the
// machine hive that means root, as HKEY_LOCAL_MACHINE needs an administrator on Windows.
LONG checkWritable(Hive hive, bool createFolder)
{
    const HiveFiles f = filesOf(hive);
    struct stat st {};
    // Without createFolder a missing user folder is no obstacle, since a later write creates it; a
    // missing machine folder means no access.
    if (::stat(f.folder.c_str(), &st) != 0) {
        if (!createFolder)
            return hive == Hive::Machine ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
        // The user's hive folder is ours to create; the machine's is created by whoever may write it.
        std::string partial;
        // Creates one level at a time: "/a/b" makes "/a" at i = 2 and "/a/b" at i = 4. Starting at
        // 1 skips the leading slash, and a level that already exists is accepted.
        for (size_t i = 1; i <= f.folder.size(); ++i) {
            if (i == f.folder.size() || f.folder[i] == '/') {
                partial = f.folder.substr(0, i);
                if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
                    return ERROR_ACCESS_DENIED;
            }
        }
    }
    if (::access(f.folder.c_str(), W_OK) != 0)
        return ERROR_ACCESS_DENIED;
    if (::access(f.file.c_str(), F_OK) == 0 && ::access(f.file.c_str(), W_OK) != 0)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// Keys every system has from its installation on, which programs open without creating them.
void seedStandardKeys(Hive hive, RegKeyNode& root)
{
    const wchar_t* const machineKeys[] = {L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"};
    const wchar_t* const userKeys[] = {L"Software"};
    for (const wchar_t* path : hive == Hive::Machine ? machineKeys : userKeys) {
        RegKeyNode* node = &root;
        for (const auto& part : RegSplitPath(path))
            node = node->addChild(part);
    }
}

LONG loadHive(Hive hive, RegKeyNode& root)
{
    std::string text;
    DWORD error = 0;
    if (!ReadWholeFile(filesOf(hive).file, text, error)) {
        // Only a missing file or folder may count as an empty hive. If other read errors did too,
        // the next write would replace existing data with a fresh hive.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return ERROR_CANTREAD;
        // No hive yet: it starts as a fresh system's, with the standard keys.
        seedStandardKeys(hive, root);
        return ERROR_SUCCESS;
    }
    // A hive that does not parse also stops writeHive before it replaces anything.
    return ParseHive(text, root) ? ERROR_SUCCESS : ERROR_BADDB;
}

// The result points into root and must not outlive it. A path without parts gives the root itself.
RegKeyNode* find(RegKeyNode& root, const std::wstring& path)
{
    RegKeyNode* node = &root;
    for (const auto& part : RegSplitPath(path)) {
        node = node->child(part);
        if (!node)
            return nullptr;
    }
    return node;
}

// Takes no lock, relying on writers to replace the file in one step. Changes that op makes to the
// tree are discarded.
LONG readHive(Hive hive, const std::function<LONG(RegKeyNode&)>& op)
{
    RegKeyNode root;
    if (const LONG rc = loadHive(hive, root); rc != ERROR_SUCCESS)
        return rc;
    return op(root);
}

// Lock, re-read, apply, replace, unlock. The op returns ERROR_SUCCESS when it changed the hive.
LONG writeHive(Hive hive, const std::function<LONG(RegKeyNode&)>& op)
{
    // Comes before the lock because it creates the folder that the lock file lives in.
    if (const LONG rc = checkWritable(hive, true); rc != ERROR_SUCCESS)
        return rc;
    const HiveFiles f = filesOf(hive);
    FileLock lock(f.lock, true);
    if (!lock.locked())
        return lock.error() == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
    // Loaded only once the lock is held, so op sees the latest state and no other writer's change
    // is overwritten.
    RegKeyNode root;
    if (const LONG rc = loadHive(hive, root); rc != ERROR_SUCCESS)
        return rc;
    // An error from op leaves the file as it was, even if the tree has already been changed.
    if (const LONG rc = op(root); rc != ERROR_SUCCESS)
        return rc;
    DWORD error = 0;
    // Everyone may read the machine hive, as everyone may read HKEY_LOCAL_MACHINE; the user hive is private.
    if (!ReplaceFileContents(f.file, SerializeHive(root), error, hive == Hive::Machine ? 0644 : 0600))
        return error == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
    return ERROR_SUCCESS;
}

// On entry length counts the terminator, on return it does not: "Run" needs 4 and reports 3. When
// the buffer is too small, length is left unchanged.
LONG copyName(const std::wstring& name, LPWSTR buffer, LPDWORD length)
{
    if (!buffer || !length)
        return ERROR_INVALID_PARAMETER;
    if (name.size() + 1 > *length)
        return ERROR_MORE_DATA;
    std::wmemcpy(buffer, name.c_str(), name.size() + 1);
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Sizes are in bytes, and no terminator is added to the stored data. A null data pointer with a
// size asks only for the size; with both null only the type is reported.
LONG copyData(const RegValue& value, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (type)
        *type = value.type;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    if (!dataSize)
        return ERROR_SUCCESS;
    const auto size = static_cast<DWORD>(value.data.size());
    // Reports the size needed so that the caller can retry: 10 stored bytes and room for 4 give 10
    // and ERROR_MORE_DATA. The type has been set by then.
    if (data && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data)
        std::memcpy(data, value.data.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, PHKEY result)
{
    KeyHandle base;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!resolve(key, base))
        return ERROR_INVALID_HANDLE;
    // A null subKey opens a second, independent handle on the same key.
    const std::wstring path = join(base.path, subKey);
    const LONG rc = readHive(base.hive, [&](RegKeyNode& root) -> LONG { return find(root, path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND; });
    if (rc != ERROR_SUCCESS)
        return rc;
    // Checked after the lookup, so a missing key is reported as not found even where writing is
    // denied.
    const bool write = wantsWrite(desired);
    if (write)
        if (const LONG access = checkWritable(base.hive, false); access != ERROR_SUCCESS)
            return access;
    *result = newHandle(base.hive, path, write);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM desired, LPSECURITY_ATTRIBUTES, PHKEY result,
                        LPDWORD disposition)
{
    KeyHandle base;
    if (!result || !subKey)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!resolve(key, base))
        return ERROR_INVALID_HANDLE;
    const std::wstring path = join(base.path, subKey);
    const bool write = wantsWrite(desired);
    bool exists = false;
    // Looking first lets an existing key be opened for reading by a caller who may not write the
    // hive.
    if (const LONG rc = readHive(base.hive, [&](RegKeyNode& root) -> LONG {
            exists = find(root, path) != nullptr;
            return ERROR_SUCCESS;
        });
        rc != ERROR_SUCCESS)
        return rc;
    if (!exists || write) {
        // The folder is created only when a key has to be added.
        if (const LONG access = checkWritable(base.hive, !exists); access != ERROR_SUCCESS)
            return access;
    }
    if (!exists) {
        bool created = false;
        const LONG rc = writeHive(base.hive, [&](RegKeyNode& root) -> LONG {
            RegKeyNode* node = &root;
            // Creates each missing level: for "A\B\C" with only "A" present, it adds "B" and "C".
            // The walk starts from the root again because this tree was read anew under the lock.
            for (const auto& part : RegSplitPath(path)) {
                RegKeyNode* next = node->child(part);
                if (!next) {
                    next = node->addChild(part);
                    created = true;
                }
                node = next;
            }
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS)
            return rc;
        exists = !created; // another writer may have made it in between
    }
    if (disposition)
        *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = newHandle(base.hive, path, write);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    // The predefined keys never enter the set, so closing them does nothing and succeeds.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    std::lock_guard lock(g_handlesMutex);
    auto* handle = reinterpret_cast<KeyHandle*>(key);
    // Removal comes before the delete and reports whether the handle was known, so closing it a
    // second time gives an error instead of freeing it twice.
    if (!g_handles.erase(handle))
        return ERROR_INVALID_HANDLE;
    delete handle;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    KeyHandle base;
    if (!resolve(key, base))
        return ERROR_INVALID_HANDLE;
    if (!base.writable)
        return ERROR_ACCESS_DENIED;
    if (!data && dataSize)
        return ERROR_NOACCESS;
    // A null name and an empty name both mean the key's unnamed default value.
    const std::wstring name = valueName ? valueName : L"";
    return writeHive(base.hive, [&](RegKeyNode& root) -> LONG {
        RegKeyNode* node = find(root, base.path);
        // The key may have been deleted since this handle was opened; it is not created again.
        if (!node)
            return ERROR_KEY_DELETED;
        RegValue* value = node->value(name);
        if (!value) {
            // A new value goes to the end, which fixes its place for RegEnumValueW. An existing
            // one keeps its place and the spelling of its name.
            node->values.push_back(RegValue{name, 0, {}});
            value = &node->values.back();
        }
        value->type = type;
        // Replaces the old bytes completely. Null data gets here only with size 0, which stores an
        // empty value.
        value->data.assign(data, data + dataSize);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    KeyHandle base;
    if (!resolve(key, base))
        return ERROR_INVALID_HANDLE;
    const std::wstring name = valueName ? valueName : L"";
    return readHive(base.hive, [&](RegKeyNode& root) -> LONG {
        RegKeyNode* node = find(root, base.path);
        if (!node)
            return ERROR_KEY_DELETED;
        // A missing value gives ERROR_FILE_NOT_FOUND, while a key that has vanished gives
        // ERROR_KEY_DELETED.
        const RegValue* value = node->value(name);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        return copyData(*value, type, data, dataSize);
    });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    KeyHandle base;
    if (!resolve(key, base))
        return ERROR_INVALID_HANDLE;
    if (!base.writable)
        return ERROR_ACCESS_DENIED;
    const std::wstring lower = RegLower(valueName ? valueName : L"");
    return writeHive(base.hive, [&](RegKeyNode& root) -> LONG {
        RegKeyNode* node = find(root, base.path);
        if (!node)
            return ERROR_KEY_DELETED;
        const auto removed = std::erase_if(node->values, [&](const RegValue& v) { return RegLower(v.name) == lower; });
        // When nothing matched, the error keeps writeHive from rewriting the file.
        return removed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

namespace {

// Shared by both delete functions. It does not look at the handle's writable flag; permission
// comes from checkWritable on the hive's folder and file.
LONG deleteKey(HKEY key, LPCWSTR subKey, bool withSubkeys)
{
    KeyHandle base;
    if (!resolve(key, base))
        return ERROR_INVALID_HANDLE;
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    const std::vector<std::wstring> parts = RegSplitPath(join(base.path, subKey));
    if (parts.empty())
        return ERROR_ACCESS_DENIED; // the root of a hive cannot be deleted
    // Check first, so that a missing key is reported without taking the write lock (and
    // without needing write access at all).
    if (const LONG rc = readHive(base.hive, [&](RegKeyNode& root) -> LONG {
            std::wstring path;
            for (const auto& p : parts)
                path += p + L"\\";
            return find(root, path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
        rc != ERROR_SUCCESS)
        return rc;
    return writeHive(base.hive, [&](RegKeyNode& root) -> LONG {
        RegKeyNode* parent = &root;
        // Stops at the parent: for "A\B\C" it walks "A" and "B" and leaves "C" as the target. A
        // single part leaves the root as parent.
        for (size_t i = 0; i + 1 < parts.size() && parent; ++i)
            parent = parent->child(parts[i]);
        RegKeyNode* target = parent ? parent->child(parts.back()) : nullptr;
        // Tested again because another writer may have removed the key between the first check and
        // the lock.
        if (!target)
            return ERROR_FILE_NOT_FOUND;
        if (!withSubkeys && !target->subkeys.empty())
            return ERROR_ACCESS_DENIED;
        // The map is keyed by lower-case names. Erasing the entry takes everything below the key
        // out of the hive, and target must not be used afterwards.
        parent->subkeys.erase(RegLower(parts.back()));
        return ERROR_SUCCESS;
    });
}

} // namespace

// Gives ERROR_ACCESS_DENIED when the key still has subkeys.
LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return deleteKey(key, subKey, false); }

// Removes the key and all its subkeys in one write, so other processes never see a half-deleted
// tree.
LSTATUS SHDeleteKeyW(HKEY key, LPCWSTR subKey) { return deleteKey(key, subKey, true); }

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR keyClass, LPDWORD classLength,
                      LPFILETIME)
{
    KeyHandle base;
    if (!resolve(key, base))
        return ERROR_INVALID_HANDLE;
    return readHive(base.hive, [&](RegKeyNode& root) -> LONG {
        RegKeyNode* node = find(root, base.path);
        if (!node)
            return ERROR_KEY_DELETED;
        // The index counts through the tree as loaded by this call, so adding or deleting subkeys
        // between calls can shift the rest. Deleting while enumerating works best from index 0
        // repeatedly or from the last index down.
        if (index >= node->subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        auto it = node->subkeys.begin();
        std::advance(it, index);
        // Key classes are not stored, so the class is reported as empty.
        if (keyClass && classLength && *classLength > 0) {
            keyClass[0] = L'\0';
            *classLength = 0;
        }
        return copyName(it->second->name, name, nameLength);
    });
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize)
{
    KeyHandle base;
    if (!resolve(key, base))
        return ERROR_INVALID_HANDLE;
    return readHive(base.hive, [&](RegKeyNode& root) -> LONG {
        RegKeyNode* node = find(root, base.path);
        if (!node)
            return ERROR_KEY_DELETED;
        if (index >= node->values.size())
            return ERROR_NO_MORE_ITEMS;
        const RegValue& value = node->values[index];
        // The name is copied first, and if it does not fit, type and data stay untouched. If only
        // the data is too small, valueNameLength already holds the name's length and must be set
        // back to the buffer's capacity before a retry.
        if (const LONG rc = copyName(value.name, valueName, valueNameLength); rc != ERROR_SUCCESS)
            return rc;
        return copyData(value, type, data, dataSize);
    });
}
