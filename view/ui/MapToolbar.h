// The map toolbar (frame mode 21): opens when the surveyor taps the map. It
// shows the coordinates of the tapped spot, measures the distance along
// successive taps (measure on), turns a robotic total station to the spot
// and stores the spot as a new point.
#pragma once

#include "KWToolbar.h"
#include "Pnt.h"

class CgPoint;
class Object;

class CMapToolbar : public CKWToolbar {
    DECLARE_DYNAMIC(CMapToolbar)
public:
    enum : UINT {
        IDD = 2189,
        IDC_MEASURE = 1611,
        IDC_TURN = 2014,
        IDC_STORE = 1771,
        IDC_CLOSE = 52,
        IDC_LINE1 = 1774,
        IDC_LINE2 = 1776,
    };

    CMapToolbar();
    ~CMapToolbar() override;
    // The bar of the run (the last one made), or null.
    static CMapToolbar* Instance();
    // Opens on a point (may be none).
    void Start(CgPoint* point);
    CgPoint* GetPoint() const { return m_pPoint; }
    // The tapped spot in project coordinates (null: cleared): marks it, shows
    // its coordinates and, while measuring, the leg from the previous spot.
    void ShowLocation(const Pnt* spot);

    // Measure on/off (the check button's state).
    void SetMeasure(int on);
    int IsMeasuring() const { return m_Measuring; }
    double GetTotal() const { return m_Total; }
    CString GetLine1() const { return m_Line1; }
    CString GetLine2() const { return m_Line2; }
    const Pnt& GetSpot() const { return m_Spot; }
    // 1 while the spot may be stored (a tapped place, not an existing point).
    int CanStore() const { return !m_Spot.GetIdTxt().IsEmpty() || !m_Spot.IsDefined() ? 0 : 1; }
    // 1 while the instrument can be turned to the spot.
    int CanTurn() const;
    // Stores the spot as a new point (through the store-point dialog); 1 when stored.
    int StoreSpot();
    // Removes the markers and lines and leaves mode 21.
    void CloseBar();

protected:
    void OnBarCreated() override;
    void OnCloseTool() override;
    void OnLayout(const CRect& client) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowTexts();

    CgPoint* m_pPoint = nullptr;
    CBtn m_Measure, m_Turn, m_Store, m_Close;
    int m_Created = 0;
    int m_Measuring = 0;
    Pnt m_Spot;
    Pnt m_Previous;
    double m_Total = 0.0;
    CString m_Line1, m_Line2;
};
