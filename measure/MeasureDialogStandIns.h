// Stand-in: the tilt-pole dialog the instrument menu offers belongs to the
// auto-location subsystem, still to be built. Until it exists the opening
// shows nothing and answers as a dialog the user cancelled (IDCANCEL).
#pragma once

class CWnd;
class T2;

namespace measure_standin {
int OpenTiltPoleDialog(T2& driver, CWnd* parent);
} // namespace measure_standin
