#include "ui/client_title.h"

#include "res/resource.h"

CString ClientTitle()
{
    CString title;
    title.LoadString(IDS_CLIENT_TITLE);
    return title;
}
