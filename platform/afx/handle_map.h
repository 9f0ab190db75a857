// The maps from window handles to CWnd objects (internal to platform/afx).
//
// Permanent objects (bound by Attach, subclassing or creation) are process-wide, so that a
// handle is found whichever thread asks. Temporary objects stand for handles without an object
// (a foreign parent window, the other window of WM_ACTIVATE); each thread owns its own and frees
// them when it is idle.
#pragma once

#include "platform/core/wintypes.h"

class CWnd;

namespace afx_detail {

CWnd* LookupPermanent(HWND hWnd);
// FALSE when the handle is already bound to another object.
bool AddPermanent(HWND hWnd, CWnd* pWnd);
void RemovePermanent(HWND hWnd);

CWnd* TemporaryFor(HWND hWnd);
void DeleteTemporaries();
// The drawing layer's temporary objects (device contexts, fonts, brushes) of this thread.
void DeleteGdiTemporaries();

}  // namespace afx_detail
