// The installation that every start of the client makes sure of: installation directory with
// its resource folder, shortcuts, the uninstall entry and its per-user mirror, and an installed
// copy of the executable no older than the running one.
#pragma once

// Runs synchronously; every failing step is skipped silently.
void RunFirstStartSetup();

// A version text as a number for comparison: the text without its dots, read as a decimal
// integer (1.0.0.3 gives 1003; no leading digits give 0).
int VersionNumber(const wchar_t* versionText);
