#include "MeasureDialogStandIns.h"

#include "Dialog.h"

namespace measure_standin {

int OpenTiltPoleDialog(T2&, CWnd*)
{
    return IDCANCEL;
}

} // namespace measure_standin
