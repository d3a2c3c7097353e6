// The job information page: edits the eight texts of a job information
// record (crew, instrument name and serial number, temperature, pressure,
// atmospheric correction, two notes). It copies texts between a record and
// its fields, and writes changed job information into the raw file as
// comment records. Used by the application's job information command and as
// a step of the new-project engine.
#pragma once

#include "EditEx.h"
#include "KWDialog.h"
#include "TscStat.h"
#include "WinString.h"

class CTDSRaw;

class CPageProjJob : public CKWDialog {
public:
    // Portrait template; on a screen wider than tall the page takes the
    // landscape template, whose labels sit beside their fields.
    enum : UINT { IDD = 133, IDD_LANDSCAPE = 62960 };
    enum : int { FIELD_COUNT = TscStat::JOB_TEXT_COUNT, MAX_TEXT = 64 };

    explicit CPageProjJob(CWnd* parent = nullptr);
    ~CPageProjJob() override;

    // Copies the record's texts into the page; a null record changes nothing.
    void Init(const TscStat* record);
    // Copies the page's texts into the record; 1, or 0 for a null record.
    int Apply(TscStat* record) const;
    // Pass the record as it was before the page changed it. Writes nothing
    // and returns 1 when the page holds the record's texts; otherwise writes
    // one comment record per field (its text format with the page's value)
    // and returns 1. 0 when either pointer is null.
    int LogToRaw(const TscStat* record, CTDSRaw* raw) const;

    // The page's text of a field (0..7).
    CString GetText(int index) const;
    void SetText(int index, LPCTSTR text);
    // Control id and raw comment format text of a field (0..7).
    static UINT ControlId(int index);
    static UINT RawTextId(int index);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

protected:
    void Layout();

    CEditEx m_Edit[FIELD_COUNT];
    CString m_Text[FIELD_COUNT];
    // Template heights of the edits, taken at the first layout, so that
    // repeated layouts do not let the fields grow.
    int m_nEditHeight[FIELD_COUNT] = {};
};
