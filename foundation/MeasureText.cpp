#include "MeasureText.h"

#include "Dc.h"

CSize MeasureTextInDC(CDC* dc, const CString& text)
{
    if (!dc)
        return CSize(0, 0);
    return dc->GetTextExtent(text);
}
