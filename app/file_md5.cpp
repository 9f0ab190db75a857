/*
 * Turns a file's content into hexadecimal MD5 text through the Windows crypto API. GetFileMd5 owns
 * the file handle and HashFile owns the provider and the hash, so each closes only what it opened.
 */
#include "app/file_md5.h"

#include "platform/core/crypt.h"
#include "platform/core/files.h"

#include <memory>

namespace {

// Reads the whole file, hashes it with a provider acquired for the purpose and appends the hex
// digest; every failing step releases what was acquired so far.
bool HashFile(HANDLE file, CString& md5)
{
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return false;
    HCRYPTHASH hash = 0;
    // From here on ok carries the first failure past the remaining steps, down to the releases at
    // the end.
    bool ok = CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) != FALSE;
    if (ok) {
        DWORD size = GetFileSize(file, nullptr);
        ok = size != INVALID_FILE_SIZE;
        if (ok) {
            // An empty file still gets a one-byte buffer, so it is hashed as zero bytes of input;
            // a failed allocation gives null and ends as false.
            std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[size == 0 ? 1 : size]);
            DWORD read = 0;
            ok = bytes != nullptr && ReadFile(file, bytes.get(), size, &read, nullptr) &&
                 CryptHashData(hash, bytes.get(), read, 0);
        }
        DWORD length = 0;
        // With no buffer this call only asks for the digest's length, which sizes the array below.
        ok = ok && CryptGetHashParam(hash, HP_HASHVAL, nullptr, &length, 0);
        if (ok) {
            std::unique_ptr<BYTE[]> value(new BYTE[length]);
            ok = CryptGetHashParam(hash, HP_HASHVAL, value.get(), &length, 0) != FALSE;
            if (ok) {
                CString digest;
                // Two digits per byte keep the leading zero: 10 becomes "0a".
                for (DWORD i = 0; i < length; ++i)
                    digest.AppendFormat(L"%02x", value[i]);
                // The caller's text is touched only here, after every step has succeeded.
                md5 += digest;
            }
        }
        CryptDestroyHash(hash);
    }
    CryptReleaseContext(provider, 0);
    return ok;
}

} // namespace

bool GetFileMd5(LPCWSTR path, CString& md5)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = HashFile(file, md5);
    CloseHandle(file);
    return ok;
}
