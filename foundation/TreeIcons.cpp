#include "TreeIcons.h"

#include "Gdi.h"
#include "HiDpi.h"
#include "VLBaseApp.h"

bool LoadTreeIcons(CImageList& images, std::initializer_list<UINT> iconIds)
{
    static const CHiDpi standard;
    CVLBaseApp* app = GetVLBaseApp();
    const CHiDpi& dpi = app ? *app->GetHiDpi() : standard;
    images.DeleteImageList();
    if (!images.Create(dpi.ScaleX(16), dpi.ScaleY(16), ILC_COLOR32 | ILC_MASK, 16, 16))
        return false;
    for (UINT icon : iconIds) {
        HICON h = app ? app->LoadResIcon(icon) : nullptr;
        if (!h || images.Add(h) < 0)
            images.SetImageCount(static_cast<UINT>(images.GetImageCount() + 1));
        if (h)
            DestroyIcon(h);
    }
    return true;
}
