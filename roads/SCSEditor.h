// The spiral-curve-spiral editor: an entry spiral, a circular curve and an
// exit spiral of an alignment defined together in one value grid. The
// rotation, the two spiral lengths, the curve radius (also the inner radius
// of both spirals) and the curve length are typed; the three are computed
// one after the other from where the group starts, and the stations and
// coordinates of TS, SC, CS and ST are shown read-only. OK copies the three
// working copies into the elements, Cancel leaves them; either way the
// alignment editor is shown again and re-chains from the entry spiral.
#pragma once

#include "ValueGridDialog.h"

#include <memory>

class AlignmentVL;
class CAlignEditor;
class CurveVL;
class SpiralVL;

class CSCSEditor : public CValueGridDialog {
    DECLARE_DYNAMIC(CSCSEditor)
public:
    enum : UINT { IDD = 2583, IDD_LANDSCAPE = 65012 };
    enum : int {
        ROW_ROTATION = 0, ROW_ENTRY_LENGTH, ROW_EXIT_LENGTH, ROW_RADIUS, ROW_CURVE_LENGTH, ROW_TS_STATION,
        ROW_TS_NORTH, ROW_TS_EAST, ROW_TS_DIR, ROW_SC_STATION, ROW_SC_NORTH, ROW_SC_EAST, ROW_CS_STATION,
        ROW_CS_NORTH, ROW_CS_EAST, ROW_ST_STATION, ROW_ST_NORTH, ROW_ST_EAST, ROW_ST_DIR, ROW_COUNT
    };

    CSCSEditor();
    ~CSCSEditor() override;

    // Starts the edit of a group (nothing without a curve).
    void EditGroup(SpiralVL* entry, CurveVL* curve, SpiralVL* exit, AlignmentVL* alignment, CAlignEditor* owner);
    void ApplyEdit(int row, const CString& text) override;
    SpiralVL* GetEntryCopy() const { return m_pEntryCopy.get(); }
    CurveVL* GetCurveCopy() const { return m_pCurveCopy.get(); }
    SpiralVL* GetExitCopy() const { return m_pExitCopy.get(); }
    // An edit under way is given up (as Cancel).
    void Abandon()
    {
        if (m_pCurveCopy)
            OnCancel();
    }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // Computes the three in turn; 1 when all three were computed.
    int Compute(int* status);
    void ComputeAndShow(int build);
    // The working copies give the group, or lack only values not typed
    // yet; false for values no group can be computed from.
    bool Computable();
    void Draw(int closing);
    void Finish();

    SpiralVL* m_pEntry = nullptr;
    CurveVL* m_pCurve = nullptr;
    SpiralVL* m_pExit = nullptr;
    std::unique_ptr<SpiralVL> m_pEntryCopy;
    std::unique_ptr<CurveVL> m_pCurveCopy;
    std::unique_ptr<SpiralVL> m_pExitCopy;
    CAlignEditor* m_pOwner = nullptr;
};
