// Stand-in: dialogs the instrument menu and the measuring bar offer that
// belong to the subsystems still to be built: the basic-measure dialog
// (measurement modes) and the tilt-pole dialog (auto-location). Until those dialogs exist each opening
// shows nothing and answers as a dialog the user cancelled (IDCANCEL).
#pragma once

class CWnd;
class T2;

namespace measure_standin {
int OpenBasicMeasure(T2& driver, CWnd* parent);
int OpenTiltPoleDialog(T2& driver, CWnd* parent);
} // namespace measure_standin
