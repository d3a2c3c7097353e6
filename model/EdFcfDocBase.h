// The feature-code library's entries and look-ups: FeatureControl is one
// feature code with the attributes the program draws and joins points by;
// CEdFcfDocBase holds the library (the default entry first, then one entry
// per code line) and the list texts of the code pickers. The reader of the
// project's automap file (CEdFcfDoc, AutomapFile.h) fills it.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One feature code as read from the automap file.
class FeatureControl {
public:
    CString m_strSequence;        // 1-based number among the entry lines, "%d"
    CString m_strCode;            // KEY, at most 50 characters
    CString m_strDescription;     // DESC_TEXT
    CString m_strUnit;            // UNIT
    int m_nUnitGeometry = 0;      // UNIT_GEOMETRY
    double m_dUnitScale = 1.0;    // UNIT_SCALE
    float m_fDefaultReal1 = 0.0f; // set to 1.0 only by the default entry
    float m_fMarkerSize = 0.5f;   // MARKER_SIZE
    short m_nMarkerColour = 0;    // MARKER_COLOUR
    short m_nMarkerSymbol = 2;    // MARKER_SYMBOL
    wchar_t m_cConnect = L'n';    // 'y'/'Y': points of the code are joined
    CString m_strLineLayer;       // LINE_LAYER
    short m_nLineColour = 0;      // COLOR
    short m_nSmooth = 0;          // 1: joined by a smooth curve (LINES other than 1)
    float m_fDefaultReal2 = 0.0f; // set to 1.0 only by the default entry
    void* m_pPointGroup = nullptr;
    void* m_pStyle = nullptr;
    int m_nReserved = 0;
    int m_nDtmExclude = 0;        // DTM_EXCLUDE: non-zero keeps points out of surfaces
    int m_nPointGroupMade = 0;
    int m_nDefaultWord1 = 0;      // set to 1 only by the default entry
    int m_nDefaultWord2 = 0;
    int m_nColumn31 = 0;          // the unnamed column 31
    long m_lStyleKey = 0;         // the code's style segment in the map's style library (0: none)
    int m_nStyleNumber = 0;       // its number: "csvrec<n>" (0: none)

    bool IsConnected() const { return m_cConnect == L'y' || m_cConnect == L'Y'; }
};

// The library: entries in file order behind the default entry.
class CEdFcfDocBase {
public:
    static constexpr int kMaxCodeChars = 50;
    // Stands for a comma inside a quoted text while a line is split, and for
    // a comma of a description in a record.
    static constexpr wchar_t kQuotedComma = L'\x80';

    CEdFcfDocBase() = default;
    CEdFcfDocBase(const CEdFcfDocBase&) = delete;
    CEdFcfDocBase& operator=(const CEdFcfDocBase&) = delete;
    virtual ~CEdFcfDocBase() = default;

    // Empties the library (entries and list texts).
    void ResetContents();
    // Takes the entry over and appends it to the feature list.
    void InsertFeature(FeatureControl* entry);
    // The entry of a code; the later of two lines with the same code wins.
    // FindFeat falls back to the default entry; FindFeatNotDefault and
    // FindFeat2 give null.
    FeatureControl* FindFeat(const CString& code) const;
    FeatureControl* FindFeatNotDefault(const CString& code) const;
    FeatureControl* FindFeat2(const CString& code) const { return FindFeatNotDefault(code); }
    // Adds an entry with default attributes for a new code.
    FeatureControl* AddFeature(const CString& code);

    // Entries counted with the default entry; the default entry (first in
    // the feature list; null before the first load).
    int GetCount() const { return m_nCount; }
    FeatureControl* GetDefaultFeature() const { return m_features.empty() ? nullptr : m_features.front().get(); }
    const std::vector<std::unique_ptr<FeatureControl>>& GetFeatures() const { return m_features; }
    // One text per entry for code pickers, sorted alphabetically.
    const std::vector<CString>& GetListStrings() const { return m_listStrings; }
    // Rebuilds the list texts from the feature list and sorts them.
    void BuildListStrings();
    static CString CreateListStr(const CString& code, const CString& description);
    // Alphabetical order of list texts (letter case ignored, then exact).
    static bool CompareAlpha(const CString& a, const CString& b);

    // Column c (0-based) of a line whose quoted commas are already replaced
    // by kQuotedComma, at most maxChars characters of it; empty when the
    // line has fewer columns. A column written between double quotes is
    // given without them (a doubled quote inside stands for one).
    static CString get_string_segment(const CString& line, int maxChars, int column);
    // The column between start and end (the comma after it, or the line's
    // end), cut as get_string_segment cuts it.
    static CString ColumnText(const CString& line, int start, int end, int maxChars);

    // Marker size of codes that give none: 0.5, or 0.2 on device type 1947,
    // times the screen's horizontal density factor.
    static float DefaultMarkerSize();

protected:
    // A new default entry: text 22087, not joined, the default marker size.
    static FeatureControl* MakeDefaultEntry();

    std::vector<std::unique_ptr<FeatureControl>> m_features;
    std::vector<CString> m_listStrings;
    int m_nCount = 0;
    // Code to entry, the later of two entries with the same code kept.
    std::unordered_map<std::wstring, FeatureControl*> m_index;
};
