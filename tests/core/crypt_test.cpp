/*
 * Tests the MD5 part of the CryptoAPI layer against known digests and against misuse. A helper
 * takes one message through the full sequence of provider, hash, data, digest and release, and the
 * first test feeds it a table of messages. The second test checks the size queries and the error
 * codes for an unknown algorithm, a short buffer and a handle destroyed twice.
 */
#include "platform/core/crypt.h"
#include "platform/core/errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Returns the MD5 of the message as 32 lower-case hex digits. Its checks are EXPECT ones because a
// function that returns a value cannot use ASSERT, so a failed step is reported and the rest still
// runs.
std::string md5Hex(const std::string& message)
{
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    EXPECT_TRUE(CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));
    EXPECT_TRUE(CryptCreateHash(provider, CALG_MD5, 0, 0, &hash));
    // In two pieces, to prove the hash carries on across calls.
    const size_t half = message.size() / 2;
    // For an empty message both pieces have length 0, and for a single character the first piece
    // is empty, so zero-length input is covered as well.
    EXPECT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>(message.data()), static_cast<DWORD>(half), 0));
    EXPECT_TRUE(CryptHashData(hash, reinterpret_cast<const BYTE*>(message.data()) + half,
                              static_cast<DWORD>(message.size() - half), 0));
    DWORD size = 0;
    // With a null buffer the call only reports the size needed, and the hash value is fetched
    // afterwards into a buffer of that size.
    EXPECT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, nullptr, &size, 0));
    EXPECT_EQ(size, 16u);
    BYTE digest[16];
    EXPECT_TRUE(CryptGetHashParam(hash, HP_HASHVAL, digest, &size, 0));
    // Reading the value finishes the hash, so further data must be refused.
    EXPECT_FALSE(CryptHashData(hash, digest, 1, 0));
    EXPECT_EQ(GetLastError(), NTE_BAD_HASH_STATE);
    EXPECT_TRUE(CryptDestroyHash(hash));
    EXPECT_TRUE(CryptReleaseContext(provider, 0));
    std::string hex;
    for (BYTE b : digest) {
        // Two hex digits and the terminator.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

TEST(CryptMd5, Rfc1321TestSuite)
{
    // The lengths matter as well as the texts. MD5 works in 64-byte blocks: the 62-character
    // message leaves no room for the padding in its first block, and the 80-character one, fed as
    // 40 and 40, fills a block across two calls.
    const std::pair<std::string, std::string> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [message, digest] : vectors)
        EXPECT_EQ(md5Hex(message), digest) << message;
}

TEST(CryptMd5, SizesAndRefusals)
{
    HCRYPTPROV provider = 0;
    ASSERT_TRUE(CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT));
    HCRYPTHASH hash = 0;
    EXPECT_FALSE(CryptCreateHash(provider, 0x6610, 0, 0, &hash));
    EXPECT_EQ(GetLastError(), NTE_BAD_ALGID);
    ASSERT_TRUE(CryptCreateHash(provider, CALG_MD5, 0, 0, &hash));
    DWORD value = 0;
    DWORD size = sizeof value;
    EXPECT_TRUE(CryptGetHashParam(hash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&value), &size, 0));
    EXPECT_EQ(value, 16u);
    BYTE small[8];
    // Half of what the digest needs. The call must fail but still replace the 8 with the required
    // 16, so that a caller can allocate and try again.
    size = sizeof small;
    EXPECT_FALSE(CryptGetHashParam(hash, HP_HASHVAL, small, &size, 0));
    EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
    EXPECT_EQ(size, 16u);
    CryptDestroyHash(hash);
    // The handle is dead after the first call, and a second destroy must report that.
    EXPECT_FALSE(CryptDestroyHash(hash));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CryptReleaseContext(provider, 0);
}

} // namespace
