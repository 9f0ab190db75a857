// The check before the client shows any web page: without a working sandbox for web content it
// shows none, and says in the skinned message box why and what to install. (MORVANE_WEB_SANDBOX=0
// runs web content without the sandbox, on purpose.)
#pragma once

// True when web pages may be shown; otherwise the box has been shown and answered.
bool CheckWebSandbox();
