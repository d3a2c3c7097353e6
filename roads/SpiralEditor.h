// The spiral editor: one transition (clothoid) element of an alignment in a
// value grid. Rotation, the radii at both ends (each a distance or
// infinite) and the length are typed; the spiral is computed from them and
// from where it starts, and the derived rows (spiral angle, stations,
// points and directions at both ends, PI) are shown read-only. The spiral
// is drawn with markers at its ends while it is edited. OK copies the
// working copy into the element, Cancel leaves it; either way the alignment
// editor is shown again, re-chains the elements after it and removes a
// spiral left without length.
#pragma once

#include "ValueGridDialog.h"

#include <memory>

class AlignmentVL;
class CAlignEditor;
class SpiralVL;

class CSpiralEditor : public CValueGridDialog {
    DECLARE_DYNAMIC(CSpiralEditor)
public:
    enum : UINT { IDD = 2181, IDD_LANDSCAPE = 65011 };
    enum : int {
        ROW_ROTATION = 0, ROW_RADIUS_START, ROW_RADIUS_END, ROW_LENGTH, ROW_THETA, ROW_START_STATION,
        ROW_START_NORTH, ROW_START_EAST, ROW_START_DIR, ROW_END_STATION, ROW_END_NORTH, ROW_END_EAST,
        ROW_END_DIR, ROW_PI_NORTH, ROW_PI_EAST, ROW_COUNT
    };

    CSpiralEditor();
    ~CSpiralEditor() override;

    // Starts an edit of the spiral (null: nothing); the alignment is not
    // needed (the spiral knows it), the owner is called back on closing.
    void EditSpiral(SpiralVL* spiral, AlignmentVL* alignment, CAlignEditor* owner);
    void ApplyEdit(int row, const CString& text) override;
    SpiralVL* GetWorkingCopy() const { return m_pWorking.get(); }
    // An edit under way is given up (as Cancel).
    void Abandon()
    {
        if (m_pWorking)
            OnCancel();
    }

    // Reads a radius entry: true with infinite set when the text (lower
    // case) starts with the given word's first three characters.
    static bool ReadRadius(const CString& text, const CString& infiniteWord, bool* infinite, double* value);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ComputeAndShow(int build);
    // The working copy gives a spiral, or lacks only a length (removed on
    // closing); false for values no spiral can be computed from.
    bool Computable() const;
    void Draw(int closing);
    void Finish();

    SpiralVL* m_pElement = nullptr;
    std::unique_ptr<SpiralVL> m_pWorking;
    CAlignEditor* m_pOwner = nullptr;
};
