// Preparation of the update check, and the client's plain HTTP fetch.
#pragma once

#include "platform/core/cstring.h"

// Trims an oversized update log, removes a leftover temporary update executable and records
// the version query address in the update log. Sends nothing.
void PrepareUpdateCheck();

// The body of the answer to a GET of url, as text; empty for an HTTP status of 400 or more and
// for every network failure. The body is read in pieces of 1024 bytes (a piece shorter than that
// ends it) and taken up to its first null byte. The answer is a short text: a body longer than
// 64 KiB, and a request that has not ended 10 seconds after it began (a server that trickles),
// are failures too, so neither memory nor the waiting UI thread is at the server's mercy.
CString FetchUrlText(LPCWSTR url);
