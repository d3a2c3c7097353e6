#include "MenuOD.h"

#include "HiDpi.h"
#include "VLBaseApp.h"

namespace {
CHiDpi Dpi()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}
} // namespace

int CMenuOD::RowHeight()
{
    return Dpi().ScaleY(32);
}

int CMenuOD::FontHeight()
{
    return Dpi().ScaleY(16);
}

void CMenuOD::SetupOwnerDraw()
{
    SetItemLook(FontHeight(), RowHeight(), RGB(255, 255, 255), RGB(48, 47, 55));
}
