// The registry hive reader over any bytes. A hive that parses serializes to text that parses to
// the same hive; written through the registry calls it keeps everything it held. A hive that
// does not parse is reported to every call and its file is never changed or emptied.
#include "fuzz/fuzz_check.h"
#include "platform/core/errors.h"
#include "platform/core/registry.h"
#include "platform/core/registry_hive.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

const wchar_t* const kProbeKey = L"Software\\{fuzz-probe}";

std::string HiveFile() { return FuzzScratchFolder() + "/user.reg"; }

std::string ReadHiveFile()
{
    std::ifstream in(HiveFile(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes one value below the probe key through the registry calls; the call's result.
LONG WriteProbe()
{
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, kProbeKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    const DWORD value = 0x5a5a;
    rc = RegSetValueExW(key, L"probe", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return rc;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("MORVANE_USER_HIVE_DIR", FuzzScratchFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    RegKeyNode hive;
    const bool parsed = ParseHive(text, hive);
    std::string serialized;
    if (parsed) {
        serialized = SerializeHive(hive);
        RegKeyNode again;
        FUZZ_CHECK(ParseHive(serialized, again));
        FUZZ_CHECK(SerializeHive(again) == serialized);
    }

    std::ofstream(HiveFile(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
    const LONG rc = WriteProbe();
    if (!parsed) {
        FUZZ_CHECK(rc == ERROR_BADDB);
        FUZZ_CHECK(ReadHiveFile() == text);
        HKEY key = nullptr;
        FUZZ_CHECK(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key) == ERROR_BADDB);
        return 0;
    }
    FUZZ_CHECK(rc == ERROR_SUCCESS);

    // The rewritten hive is the old one plus the probe.
    RegKeyNode written;
    FUZZ_CHECK(ParseHive(ReadHiveFile(), written));
    RegKeyNode* software = written.child(L"software");
    FUZZ_CHECK(software && software->child(L"{fuzz-probe}"));
    FUZZ_CHECK(software->child(L"{fuzz-probe}")->value(L"probe") != nullptr);
    const bool hadProbe = hive.child(L"software") && hive.child(L"software")->child(L"{fuzz-probe}");
    if (!hadProbe) {
        software->subkeys.erase(L"{fuzz-probe}");
        if (!hive.child(L"software"))
            written.subkeys.erase(L"software");
        FUZZ_CHECK(SerializeHive(written) == serialized);
    }
    return 0;
}
