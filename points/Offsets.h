// COffsets: a standing offset between what the instrument measures and the
// point that is stored. Two independent offsets:
//   kind 0, distance offsets of total-station shots: forward/back along the
//           line of sight, right/left across it, up/down;
//   kind 1, the direction offset of GNSS positions: an azimuth with a
//           horizontal and a vertical distance.
// A running state says whether the offset applies to every shot, to the
// next stored shot only, or not at all.
//
// FwdBack, RightLeft and UpDown are always kept in the instrument's frame
// (positive: beyond the target, to the right as seen from the instrument,
// up). FromInst only changes how they are typed and shown: seen from the
// target, facing the instrument, forward/back and right/left change sign.
// Distances are in the program's internal length unit (what the survey
// utility's distance parser returns and its formatter takes), the
// direction in decimal degrees.
//
// The program keeps one record in the settings store ("Offsets" in
// "Settings.xml"); a group-code item holds one of its own in memory.
#pragma once

#include "WinString.h"

class Pnt;
class TiXmlElement;

class COffsets {
public:
    enum : int { kRunEveryShot = 0, kRunNextShot = 1, kRunOff = 2 };
    enum : int { kKindDistance = 0, kKindDirection = 1 };
    // A value whose magnitude is below this counts as zero.
    static constexpr double kZero = 1e-6;

    COffsets();
    virtual ~COffsets();

    // Adds "Offsets" with its eight values under the parent; always true
    // (nothing is written when the element cannot be made).
    virtual bool WriteXml(TiXmlElement* parent);
    // Reads the eight values of the element; a missing child, or a
    // "FromInst" that is neither "TRUE" nor "FALSE", keeps the value in place.
    // False for a null element.
    virtual bool ReadXml(TiXmlElement* element);

    // All eight values of the other record (nothing for itself).
    void Copy(const COffsets& other);

    int GetRunningState() const { return m_RunningState; }
    void SetRunningState(int state) { m_RunningState = state; }
    int GetFromInst() const { return m_FromInst; }
    void SetFromInst(int fromInst) { m_FromInst = fromInst ? 1 : 0; }
    double GetFwdBackOffset() const { return m_FwdBack; }
    double GetRightLeftOffset() const { return m_RightLeft; }
    double GetUpDownOffset() const { return m_UpDown; }
    double GetDirection() const { return m_Direction; }
    double GetHorizontalDistance() const { return m_HzDist; }
    double GetVerticalDistance() const { return m_VtDist; }

    bool IsSingleUse() const { return m_RunningState == kRunNextShot; }
    // Whether an offset of the kind is in force: never while off; kind 1
    // needs a horizontal or vertical distance (a direction alone is none),
    // any other kind one of the three distance offsets.
    bool HasOffset(int kind) const;

    // The offsets as typed and shown (FromInst applied): whether the value
    // is non-zero, its magnitude and its sign (forward, right, up).
    bool GetFwdBackForDisplay(double* magnitude, bool* forward) const;
    bool GetRightLeftForDisplay(double* magnitude, bool* right) const;
    bool GetUpDownForDisplay(double* magnitude, bool* up) const;

    // Sets the three distance offsets from typed texts (empty is 0) with
    // their sign flags. On a text that does not parse: false, the position of
    // the text (0, 1, 2) in *failedField, the parser's message in *errorText,
    // and the record unchanged.
    bool SetDistanceOffsets(const CString& fwdText, bool forward, const CString& rightText, bool right,
                            const CString& upText, bool up, int* failedField, CString* errorText);
    // The same for the direction offset (direction, horizontal, vertical).
    bool SetDirectionOffset(const CString& directionText, const CString& hzText, const CString& vtText,
                            int* failedField, CString* errorText);

    // The direction offset as a sight: the direction, the zenith angle in
    // degrees (90 level) and the slope distance. With no distances the
    // caller's zenith and slope stay as they are.
    void GetDirectionVASD(double* direction, double* zenith, double* slope) const;
    // Moves the point by HzDist along the direction and by VtDist up (an
    // unset elevation stays unset).
    void ApplyDirectionOffset(Pnt& point) const;

    // One line of the stored point's information (kind 0 only): part 0 the
    // frame, parts 1-3 forward/back, right/left, up/down with their
    // magnitude; a colon after the label when asked, blanks up to padWidth
    // characters unless it is -1. Empty without an offset of the kind.
    CString GetOffsetLine(int kind, int part, bool withColon, int padWidth) const;
    // The short summary the group-code bar shows: two words for kind 1
    // (horizontal, vertical), three for any other (forward/back, right/left,
    // up/down), "-" for a value that is zero. Ignores the running state.
    CString GetOffsetSummary(int kind) const;

private:
    int m_RunningState = kRunEveryShot;
    int m_FromInst = 1;
    double m_FwdBack = 0.0;
    double m_RightLeft = 0.0;
    double m_UpDown = 0.0;
    double m_Direction = 0.0;
    double m_HzDist = 0.0;
    double m_VtDist = 0.0;
};
