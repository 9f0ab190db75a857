// The class library as the client includes it: objects, message maps, windows, dialogs,
// controls, menus, threads, the application object and the drawing objects.
#pragma once

#include "platform/afx/cbutton.h"
#include "platform/afx/cclientdc.h"
#include "platform/afx/cdataexchange.h"
#include "platform/afx/cdc.h"
#include "platform/afx/cdialog.h"
#include "platform/afx/cmenu.h"
#include "platform/afx/cpaintdc.h"
#include "platform/afx/ctooltipctrl.h"
#include "platform/afx/cwinapp.h"
#include "platform/afx/cwindowdc.h"
#include "platform/afx/cwinthread.h"
#include "platform/afx/cwnd.h"
