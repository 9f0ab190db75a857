#include "ui/client_title.h"

namespace {

constexpr UINT kClientTitle = 107;

} // namespace

CString ClientTitle()
{
    CString title;
    title.LoadString(kClientTitle);
    return title;
}
