// What the two reference-station dialogs share: unit conversions and the
// formats of their fields, storing the base as a project point, the base
// records of the raw file and the hand-over to the correction link editor.
#pragma once

#include "Pnt.h"
#include "WinString.h"
#include "WinTypes.h"

class CSurveyUtility;
class CWnd;
class G2;

namespace gnss_ref {

CSurveyUtility* Util();
CString Text(UINT id);
double MetresToProject(double metres);
double ProjectToMetres(double value);
// Degrees, minutes and seconds (5 decimals) with the hemisphere word.
CString FormatLatitude(double degrees);
CString FormatLongitude(double degrees);
// Metres shown in the project unit at the project's decimals.
CString FormatMetres(double metres);

// Offers the point to the store-point dialog as a measured point with the
// description; when it was stored and is found again by the id the dialog
// gave it, the project point takes the geodetic position. 1 when stored
// (the point then holds the stored id), whether or not it was found.
int StoreBasePoint(CWnd* parent, Pnt& point, LPCTSTR description, double latitude, double longitude,
                   double heightMetres, int* found = nullptr);
// The base block of the raw file: antenna comment and "AH", "BP" and, with
// a point, "GS", with the profile's antenna heights.
void WriteBaseRecords(G2* manager, Pnt* point, double latitude, double longitude, double heightMetres);
// The base is confirmed: the driver may start the base's link, and the
// correction link editor runs (the running link is stopped first).
void HandOverToLink(G2* manager, CWnd* parent);

} // namespace gnss_ref
