// The localisation's screens and workflows: the modeless GNSS control-point
// page and match-points dialog (one of each at a time, created on first use
// and deleted when their close message comes back), the method settings
// page, the one-point localisation on a reference point and "Adjust GNSS
// Points". They are attached to the localisation they work on, which
// deletes them (closing a dialog still open) before it goes.
#pragma once

#include "Transform.h"

class CGridCtrl;
class CTransformControlDlg;
class CTransformControlRTSDlg;
struct Pnt;

class CTransformWorkflows : public CTransformAttachment {
public:
    explicit CTransformWorkflows(CTransform& transform) : m_Transform(transform) {}
    ~CTransformWorkflows() override;
    CTransformWorkflows(const CTransformWorkflows&) = delete;
    CTransformWorkflows& operator=(const CTransformWorkflows&) = delete;

    // The workflows of the localisation, attached to it on first use.
    static CTransformWorkflows& Of(CTransform& transform);
    CTransform& Transform() { return m_Transform; }

    // ---- Reference point ----
    // Localises on the local point with the reference position, writes the
    // job's file and tells the surveyor.
    void LocaliseOnReferencePoint(const CString& id, const CString& description, double x, double y, double z);
    // Asks, then lets the surveyor key in, choose from the list or pick on
    // the map the local point of the reference position.
    void RunReferencePointWorkflow();
    void OnReferencePointPicked(const Pnt* point);
    // Re-reduces the raw file's GNSS points through the localisation.
    void AdjustGnssPoints();

    // ---- Control points ----
    void ShowControlDialog();
    // A measured position for the page's pair being edited; the page opens
    // (a similarity solved from the pairs when no method was chosen).
    void AddMeasuredControlPoint(double latitude, double longitude, double height);
    void OnControlDialogClosed();

    // ---- Match points ----
    // Opens the match-points dialog; opener: the point database's grid
    // whose selected rows Apply to points moves (null from the menu).
    void ShowRtsDialog(CGridCtrl* opener);
    void OnRtsDialogClosed();

    // Runs the method settings page modally.
    void EditSettings();

    CTransformControlDlg* m_ControlDlg = nullptr;
    CTransformControlRTSDlg* m_RtsDlg = nullptr;
    CGridCtrl* m_RtsOpener = nullptr;

private:
    void DestroyControlDialog();
    void DestroyRtsDialog();
    CTransform& m_Transform;
};
