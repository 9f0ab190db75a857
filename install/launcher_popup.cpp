/*
 * Supplies the MFC run-time type data for the abstract popup class.
 */
#include "install/launcher_popup.h"

IMPLEMENT_DYNAMIC(CLauncherPopup, CDialog)
