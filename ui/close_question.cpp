#include "ui/close_question.h"

#include "ui/client_title.h"
#include "ui/custom_message_box.h"

BOOL AskCloseQuestion()
{
    CString title = ClientTitle(); // a missing title leaves its place in the question empty
    CString text;
    text.Format(L"是否退出%s？", title.GetString());
    CCustomMessageBox box;
    box.SetTexts(L"关闭提示", text);
    return box.DoModal() == IDOK;
}
