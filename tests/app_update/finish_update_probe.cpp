// Starts like the client: a raw line beginning with "-d" runs FinishUpdate; a start without it
// (the replaced executable being started) records its raw line in $FINISH_UPDATE_STARTED.
#include "app/finish_update.h"
#include "platform/core/cstring.h"
#include "platform/core/process.h"

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    SetProcessArguments(argc, argv);
    const CString line = GetCommandLineW();
    if (line.Left(2) == L"-d" && line.GetLength() > 2) {
        FinishUpdate(line);
        return 3; // the role failed: the client would go on as a normal client
    }
    if (const char* marker = std::getenv("FINISH_UPDATE_STARTED"))
        std::ofstream(marker) << line.ToUtf8();
    return 5;
}
