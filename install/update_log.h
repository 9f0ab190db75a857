// The update log, res\update.log in the client directory: one line per event of the update
// machinery, UTF-16LE without byte-order mark, lines ended by CR LF.
#pragma once

#include "platform/core/cstring.h"

#include <ctime>

// The log's path: client directory + "res\\update.log".
CString GetUpdateLogPath();
// Appends one line "year-month-day hour:minute:second : \tUpdateModule\tmessage" (each number
// "%2d", padded with a blank) stamped with the local time. 0 when written, -1 when the file could
// not be opened (missing folder, another writer holding it).
int WriteUpdateLog(LPCWSTR message);
// The line for a given local time; a null time (the clock could not be read) gives year, month
// and day 0 and hour, minute and second -1.
CString FormatUpdateLogLine(const struct tm* localTime, LPCWSTR message);
