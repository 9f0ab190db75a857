// The class library as the client includes it: objects, message maps, windows, dialogs,
// controls, menus, threads and the application object.
#pragma once

#include "platform/afx/cbutton.h"
#include "platform/afx/cdataexchange.h"
#include "platform/afx/cdialog.h"
#include "platform/afx/cmenu.h"
#include "platform/afx/ctooltipctrl.h"
#include "platform/afx/cwinapp.h"
#include "platform/afx/cwinthread.h"
#include "platform/afx/cwnd.h"
