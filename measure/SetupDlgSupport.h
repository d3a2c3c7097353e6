// Small helpers the setup dialogs share: the objects they reach through the
// application base, formatting of angles and lengths by the project's
// units, entry parsing with the parser's own message, and the program's
// prompts titled with the dialog's title.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

class CgPoint;
class CKWDialog;
class CSurveyUtility;
class CSvPnts;
class CT2DialogBar;
class CTDSRaw;
class CWnd;
class NDCView;
class T2;
class TraverseCtrlBase;

namespace setupdlg {

CSurveyUtility* Util();
T2* Driver();
CT2DialogBar* Bar();
TraverseCtrlBase* Ctrl();
NDCView* MapView();
CTDSRaw* Raw();
CSvPnts* Store();

// The measuring bar's multi-set marker is 0: the robotic multi-set flow
// runs this setup.
int InRoboticMultiSet();

// Decimal degrees as a direction or as a plain angle, in the project's
// angle unit with the default decimals.
CString FormatDirection(double degrees);
CString FormatPlainAngle(double degrees);
// A length of the project's unit (or of metres) in the project's unit.
CString FormatLength(double length);
CString FormatMetres(double metres);
double ProjectFromMetres(double metres);
double MetresFromProject(double length);

// Typed entries: a bad one shows the parser's message and gives 0.
double ParseLength(const CString& text);
double ParseDirection(const CString& text);

// The project point of the id, null when none is stored.
CgPoint* FindPoint(const CString& id);

// One full-width button (icons 594 and 628) under the message, and a
// question with two choices (1: the first); both titled with the dialog's
// title, sound kind 4.
void ShowMessage(CKWDialog* dialog, const CString& text);
int AskTwoChoices(CKWDialog* dialog, const CString& text);

// Selects all text of the edit and scrolls the caret into view.
void SelectAllText(CWnd* dialog, int id);

// The instrument measures its own height (the wait cursor shown); false
// after the failure message. The driver answers in the project's length
// unit (it converts the instrument's metres), so the height is taken as it
// is.
bool MeasureInstrumentHeight(CKWDialog* dialog, double* height);

// The assistant is done when the surveyor uses it on every open.
void MarkAssistantDone();

} // namespace setupdlg
