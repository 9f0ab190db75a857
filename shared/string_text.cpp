/*
 * Wraps the string-table lookup so that callers get the text by value.
 */
#include "shared/string_text.h"

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}
