#include "platform/web/sandbox_verdict.h"

#include <fstream>
#include <iterator>

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

bool SandboxWorksThisBoot(const std::string& markerPath, const std::string& bootId,
                          const std::function<bool()>& probe)
{
    // Without a boot identity a remembered success could outlive the machine state it was made in.
    if (!bootId.empty() && FileText(markerPath) == bootId)
        return true;
    if (!probe())
        return false;
    if (!bootId.empty()) {
        // A failed write only costs the probe at the next start.
        std::ofstream(markerPath, std::ios::binary | std::ios::trunc) << bootId;
    }
    return true;
}

std::string CurrentBootId()
{
    std::string id = FileText("/proc/sys/kernel/random/boot_id");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}
