#include "MeasureDialogStandIns.h"

#include "Dialog.h"

namespace measure_standin {

int OpenBasicMeasure(T2&, CWnd*)
{
    return IDCANCEL;
}

int OpenTiltPoleDialog(T2&, CWnd*)
{
    return IDCANCEL;
}

} // namespace measure_standin
