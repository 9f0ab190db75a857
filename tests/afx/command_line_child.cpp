// A program entered through the class library, as the client is: started with a raw command
// line whose first argument is a file, it writes there the line GetCommandLineW gives it and
// then what every local user reads as its arguments (/proc/self/cmdline, NULs shown as '|').
#include "platform/afx/afxwin.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/cstring.h"
#include "platform/core/process.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

class CCommandLineApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        std::vector<std::wstring> args = SplitCommandLine(GetCommandLineW());
        if (args.size() < 2)
            return FALSE;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (char& c : shown)
            if (c == '\0')
                c = '|';
        std::ofstream out(WideToUtf8(args[1]), std::ios::binary);
        out << WideToUtf8(GetCommandLineW()) << "\n" << shown << "\n";
        return FALSE;
    }
};

CCommandLineApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    SetWindowBackend(std::make_unique<HeadlessBackend>());
    return AfxWinMain(argc, argv);
}
