// The resource blob reader over any bytes, and the record parsers over whatever it finds: a
// blob that attaches only hands out records that lie inside it, and a parser that accepts a
// record gives a result that fits it.
#include "fuzz/fuzz_check.h"
#include "platform/core/resource.h"
#include "platform/core/resource_blob.h"
#include "platform/core/resource_templates.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void ParseRecord(std::uint32_t type, const std::uint8_t* bytes, size_t size)
{
    if (type == 5) {
        DialogTemplateData dialog;
        ParseDialogTemplate(bytes, size, dialog);
    } else if (type == 4) {
        MenuData menu;
        ParseMenu(bytes, size, menu);
    } else if (type == 9) {
        std::vector<AcceleratorData> table;
        if (ParseAcceleratorTable(bytes, size, table))
            FUZZ_CHECK(table.size() * 8 <= size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // The blob's own copy, aligned as the section is and exactly as long as the input, so a
    // read past its end is seen.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    ResourceBlob blob;
    if (!blob.Attach(copy.get(), size)) {
        FUZZ_CHECK(blob.Empty());
    } else {
        const std::uint32_t types[] = {2, 3, 4, 5, 6, 9, 14, 16};
        for (const std::uint32_t type : types) {
            for (std::uint32_t id = 0; id < 80; ++id) {
                DWORD error = 0;
                const auto* entry = blob.Find(MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(id), error);
                if (!entry) {
                    FUZZ_CHECK(error != 0);
                    continue;
                }
                FUZZ_CHECK(blob.Contains(entry));
                const std::uint8_t* record = blob.DataOf(*entry);
                FUZZ_CHECK(record >= copy.get() && record <= copy.get() + size);
                FUZZ_CHECK(entry->dataSize <= size_t(copy.get() + size - record));
                ParseRecord(type, record, entry->dataSize);
            }
        }
        DWORD error = 0;
        for (const wchar_t* name : {L"ZIP", L"PNG", L"#269"})
            blob.Find(name, L"#269", error);
    }
    // The parsers also meet bytes that no blob vouched for.
    for (const std::uint32_t type : {4u, 5u, 9u})
        ParseRecord(type, copy.get(), size);
    return 0;
}
