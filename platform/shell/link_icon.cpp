#include "platform/shell/link_icon.h"

std::string IconFileForTarget(const std::string&)
{
    return {};
}
