/*
 * Keeps providers and hashes as shared objects behind handles and drives a GLib checksum for each
 * hash. A caller acquires a provider, creates a hash with it, feeds data, reads the value and
 * destroys the hash. The provider is looked up only when a hash is created or the provider is
 * released, and a hash holds no reference to it. Reading the value stores it in the hash, and that
 * stored value is what later turns away more data.
 */
#include "platform/core/crypt.h"

#include "platform/core/errors.h"
#include "platform/core/handles.h"

#include <cstring>
#include <glib.h>
#include <vector>

namespace {

// Has no state: a provider exists only to give CryptCreateHash a handle to check.
class Provider : public KernelObject {};

// Owns its GLib checksum, which is freed when the last shared pointer to the hash goes.
class Hash : public KernelObject {
public:
    Hash(ALG_ID algorithm, GChecksumType type) : algorithm(algorithm), checksum(g_checksum_new(type)) {}
    ~Hash() override { g_checksum_free(checksum); }
    ALG_ID algorithm;
    GChecksum* checksum;
    std::vector<BYTE> value; // filled once the value has been asked for
};

// Sets the last error itself, so callers just return FALSE on null. The shared pointer keeps the
// object alive for the rest of the call.
template <class T>
std::shared_ptr<T> objectOf(ULONG_PTR handle)
{
    auto object = LookupHandleAs<T>(reinterpret_cast<HANDLE>(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// Null data asks only for the size. The length pointer must not be null; CryptGetHashParam checks
// it first.
bool putDword(DWORD value, BYTE* data, DWORD* length)
{
    if (data && *length < sizeof(DWORD)) {
        *length = sizeof(DWORD);
        SetLastError(ERROR_MORE_DATA);
        return false;
    }
    if (data)
        std::memcpy(data, &value, sizeof value);
    *length = sizeof(DWORD);
    return true;
}

} // namespace

BOOL CryptAcquireContextW(HCRYPTPROV* provider, LPCWSTR, LPCWSTR, DWORD providerType, DWORD flags)
{
    if (!provider) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (providerType != PROV_RSA_FULL && providerType != PROV_RSA_AES) {
        SetLastError(NTE_BAD_TYPE);
        return FALSE;
    }
    // Only bits outside 0xF0000000 are refused, so zero passes as well as CRYPT_VERIFYCONTEXT.
    if (flags & ~CRYPT_VERIFYCONTEXT) {
        SetLastError(NTE_BAD_FLAGS); // key containers are not kept here
        return FALSE;
    }
    *provider = reinterpret_cast<HCRYPTPROV>(RegisterHandle(std::make_shared<Provider>()));
    return TRUE;
}

BOOL CryptReleaseContext(HCRYPTPROV provider, DWORD)
{
    if (!objectOf<Provider>(provider))
        return FALSE;
    return CloseHandle(reinterpret_cast<HANDLE>(provider));
}

BOOL CryptCreateHash(HCRYPTPROV provider, ALG_ID algorithm, HCRYPTKEY key, DWORD, HCRYPTHASH* hash)
{
    if (!objectOf<Provider>(provider))
        return FALSE;
    if (!hash || key != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GChecksumType type;
    switch (algorithm) {
    case CALG_MD5:
        type = G_CHECKSUM_MD5;
        break;
    case CALG_SHA1:
        type = G_CHECKSUM_SHA1;
        break;
    case CALG_SHA_256:
        type = G_CHECKSUM_SHA256;
        break;
    default:
        SetLastError(NTE_BAD_ALGID);
        return FALSE;
    }
    *hash = reinterpret_cast<HCRYPTHASH>(RegisterHandle(std::make_shared<Hash>(algorithm, type)));
    return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hash, const BYTE* data, DWORD length, DWORD)
{
    const auto h = objectOf<Hash>(hash);
    if (!h)
        return FALSE;
    // Null data is accepted when the length is 0 and adds nothing.
    if (!data && length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A stored value means the digest was read, and GLib takes no updates after that.
    if (!h->value.empty()) {
        SetLastError(NTE_BAD_HASH_STATE);
        return FALSE;
    }
    g_checksum_update(h->checksum, data, length);
    return TRUE;
}

BOOL CryptGetHashParam(HCRYPTHASH hash, DWORD param, BYTE* data, DWORD* length, DWORD)
{
    const auto h = objectOf<Hash>(hash);
    if (!h)
        return FALSE;
    if (!length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Gives 16, 20 or 32 bytes. CryptCreateHash admits just three algorithms, so the last branch
    // means SHA-256.
    const auto size = static_cast<DWORD>(g_checksum_type_get_length(
        h->algorithm == CALG_MD5 ? G_CHECKSUM_MD5 : h->algorithm == CALG_SHA1 ? G_CHECKSUM_SHA1 : G_CHECKSUM_SHA256));
    switch (param) {
    case HP_ALGID:
        return putDword(h->algorithm, data, length);
    case HP_HASHSIZE:
        return putDword(size, data, length);
    case HP_HASHVAL:
        if (!data) {
            *length = size;
            return TRUE;
        }
        // Tested before the digest is taken, so a read that fails here leaves the hash open for
        // more data.
        if (*length < size) {
            *length = size;
            SetLastError(ERROR_MORE_DATA);
            return FALSE;
        }
        // Taking the digest closes the GLib checksum, so it is done once and repeated reads copy
        // the stored bytes.
        if (h->value.empty()) {
            h->value.resize(size);
            gsize got = size;
            g_checksum_get_digest(h->checksum, h->value.data(), &got);
        }
        std::memcpy(data, h->value.data(), size);
        *length = size;
        return TRUE;
    default:
        SetLastError(NTE_BAD_TYPE);
        return FALSE;
    }
}

BOOL CryptDestroyHash(HCRYPTHASH hash)
{
    if (!objectOf<Hash>(hash))
        return FALSE;
    return CloseHandle(reinterpret_cast<HANDLE>(hash));
}
