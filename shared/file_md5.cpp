#include "shared/file_md5.h"

#include "platform/core/crypt.h"
#include "platform/core/files.h"

#include <memory>

namespace {

// Hashes the file piece by piece with a provider acquired for the purpose and appends the hex
// digest; every failing step releases what was acquired so far. Reading in pieces keeps the
// memory use the same for a file of any size.
bool HashFile(HANDLE file, CString& md5)
{
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return false;
    HCRYPTHASH hash = 0;
    bool ok = CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) != FALSE;
    if (ok) {
        std::unique_ptr<BYTE[]> piece(new (std::nothrow) BYTE[kFileMd5PieceSize]);
        ok = piece != nullptr;
        for (DWORD read = kFileMd5PieceSize; ok && read != 0;) {
            ok = ReadFile(file, piece.get(), kFileMd5PieceSize, &read, nullptr) &&
                 CryptHashData(hash, piece.get(), read, 0);
        }
        DWORD length = 0;
        ok = ok && CryptGetHashParam(hash, HP_HASHVAL, nullptr, &length, 0);
        if (ok) {
            std::unique_ptr<BYTE[]> value(new BYTE[length]);
            ok = CryptGetHashParam(hash, HP_HASHVAL, value.get(), &length, 0) != FALSE;
            if (ok) {
                CString digest;
                for (DWORD i = 0; i < length; ++i)
                    digest.AppendFormat(L"%02x", value[i]);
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
