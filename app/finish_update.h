// The update-finishing role ("-d"): a freshly downloaded client copies itself over the installed
// one, logs the outcome and starts the replaced executable.
#pragma once

#include "platform/core/wintypes.h"

// commandLine is the whole raw command line: "-d", a blank and the unquoted path of the
// executable to replace. On success the process ends with exit code 0 after starting that
// executable; on failure (logged) the function returns and start-up carries on.
void FinishUpdate(LPCWSTR commandLine);
