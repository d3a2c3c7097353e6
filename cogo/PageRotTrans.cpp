#include "PageRotTrans.h"

CPageRotTrans::CPageRotTrans(UINT templateId)
    : CListPageDlg(templateId, IDS_TITLE, {61820, 61821, 61822})
{
}
