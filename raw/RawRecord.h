// A point of the raw file as the user-defined ASCII export sees it: the raw
// file's lines are parsed one after another into one record, the GNSS block,
// comments and side records ahead of a point fill its members, and the point
// record that closes the block (GS, GK, SP, AP, SS or TR) completes it. The
// record then gives the text of each numbered output field and writes a whole
// delimited output line. CRawRecordCollection owns such records in raw-file
// order.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <string_view>
#include <vector>

class CgPoint;
class CAveragedPoints;

// What the export's output specification and its chosen format say.
struct RawOutputSpec {
    enum : int { GNSS_TIME_GPS = 2000, GNSS_TIME_UTC = 2001 };

    int decimals = 3;             // number of decimals of the number format
    int angularFormat = 0;        // 1 packed degrees-minutes-seconds, else decimal degrees
    int delimiterKind = 0;        // 0 ",", 1 " "
    int includeAveraged = 0;      // list averaged measurements
    bool formatFound = true;      // the chosen output format exists
    CString formatName;
    std::vector<int> fieldIds;    // columns in order
    int gnssTimeKind = GNSS_TIME_GPS;
    // The point-averaging entries (not owned; null: none).
    const CAveragedPoints* averaging = nullptr;
};

// The numbered texts of a record, only those that were written: most
// records (stored points, shots) have none, and a record of a raw file
// mostly has the few it carries (the job date, the antenna): a short list in
// the order of the numbers, not 46 strings. Reading an absent text gives an
// empty one. A reference from the writing operator[] stays valid until
// another absent text is written (the list grows as a vector does).
class CRawTexts {
public:
    static constexpr int kCount = 46;

    const CString& operator[](int i) const
    {
        for (const Entry& e : m_entries)
            if (e.index == i)
                return e.text;
        return Empty();
    }
    // Adds the text (empty) when it is absent.
    CString& operator[](int i);
    // Writes without adding an empty text.
    void Set(int i, const CString& text);
    void Clear(int i)
    {
        for (Entry& e : m_entries)
            if (e.index == i)
                e.text.Empty();
    }
    bool Any() const { return !m_entries.empty(); }
    // Each text whose number take(number) accepts written from `from`.
    template <class Take> void CopyWhere(const CRawTexts& from, Take take)
    {
        if (m_entries.empty()) {
            for (const Entry& e : from.m_entries)
                if (take(e.index) && !e.text.IsEmpty())
                    m_entries.push_back(e);
            return;
        }
        for (int i = 0; i < kCount; ++i)
            if (take(i))
                Set(i, from[i]);
    }

private:
    struct Entry {
        int index;
        CString text;
    };
    static const CString& Empty();
    std::vector<Entry> m_entries;   // by increasing index
};

class CRawRecord {
public:
    static constexpr double kUnset = -99999999.0;
    enum : UINT {
        IDS_KIND_GS = 16044,
        IDS_KIND_GK = 16045,
        IDS_KIND_SP = 16046,
        IDS_KIND_AP = 16047,
        IDS_KIND_SS = 16048,
        IDS_KIND_TR = 16049,
        IDS_NOTE_FORMAT = 21328,
    };
    // The 46 texts, in the order of the record's table.
    enum Text : int {
        T_PREC1, T_PREC2, T_PREC3,
        T_OBS, T_SOLUTION, T_PDOP_MAX, T_SV_MIN, T_SD_H, T_SD_V,
        T_REF_ID, T_REF_LAT, T_REF_LON, T_REF_HGT, T_REF_FORMAT,
        T_MOUNT_POINT,
        T_ANT_DESC, T_ANT_TRUE, T_ANT_MEAS, T_ANT_ARP_V, T_ANT_ARP_H, T_ANT_NGS_ID, T_ANT_NGS_L1, T_ANT_NGS_L2,
        T_EPOCH_TIME, T_JOB_DATE,
        T_START_WEEK, T_START_SEC, T_STOP_WEEK, T_STOP_SEC,
        T_KIND,   // unused: the kind is kept as its text number (KindText)
        T_BL_DX, T_BL_DY, T_BL_DZ,
        T_GPS_SATS, T_GLONASS_SATS,
        T_BL_HP, T_BL_VP,
        T_CV_XX, T_CV_XY, T_CV_XZ, T_CV_YY, T_CV_YZ, T_CV_ZZ,
        T_INSTRUMENT_MODEL, T_CV_SCALE, T_AVERAGED_ID,
        T_COUNT
    };
    static_assert(T_COUNT == CRawTexts::kCount);

    CRawRecord() = default;
    virtual ~CRawRecord() = default;

    // Reads one raw line into the record; 1 when it had at least two
    // characters. previous is the last completed point record (PA only).
    int ParseLine(const CString& line, CRawRecord* previous) { return ParseLineView(line.wstr(), previous); }
    // The same over the line where it is.
    int ParseLineView(std::wstring_view line, CRawRecord* previous);
    int IsPointRecord() const { return m_PointRecord; }
    void SetPointRecord(int on) { m_PointRecord = on; }
    bool HasEpochTime() const { return !m_Texts[T_EPOCH_TIME].IsEmpty(); }
    // The record kind's text (empty until a point record was parsed).
    CString KindText() const;
    // Antenna texts, job date, mount point and logging rate of source.
    void CopyCarriedValues(const CRawRecord* source);
    void GetDisplayName(CString& out, const RawOutputSpec* spec) const;
    // Takes the stored point's values over (manager: the averaging entries,
    // or null); 0 for no point.
    int FillFromPoint(const CgPoint* point, const CAveragedPoints* manager = nullptr);
    void SetFinalAveraged(double easting, double northing, double elevation);
    void UpdateDisplayCoordinates();
    void GetFieldText(CString& out, int fieldId, const RawOutputSpec* spec) const;
    int FormatLine(const RawOutputSpec* spec, CString* out);
    static void DateToGpsWeek(const int date[6], int weekAndSeconds[2]);
    // GPS - UTC in seconds at a UTC time (seconds since 1980-01-06 00:00:00
    // UTC, leap seconds not counted): the leap seconds inserted since then.
    static int GpsUtcOffset(long long utcSecondsSince1980);

    // Splitting and field readers.
    static int SplitFields(const CString& line, std::vector<CString>& fields);
    static int GetTaggedField(const std::vector<CString>& fields, int position, const wchar_t* tag, CString& out);
    static int GetKeyedField(const std::vector<CString>& fields, int position, const wchar_t* key, CString& out);
    static CString FormatLatLon(double value, int angularFormat);
    // A field of a delimited line: in double quotes (a quote inside doubled)
    // when it holds the delimiter, a double quote, CR or LF, else as it is,
    // so that a reader finds the same columns.
    static CString QuoteField(const CString& text, wchar_t delimiter);
    // The same field appended to a line.
    static void AppendQuotedField(CString& out, const CString& text, wchar_t delimiter);

    // Members in declaration order.
    CString m_Name;
    double m_Northing = kUnset, m_Easting = kUnset, m_Elevation = kUnset;
    double m_Coord[3] = {kUnset, kUnset, kUnset};
    CString m_Code;
    CString m_Note;
    double m_Latitude = kUnset, m_Longitude = kUnset;
    double m_EllipsoidHeight = kUnset;
    CRawTexts m_Texts;
    int m_AveragingCount = 0;
    double m_FinalNorthing = kUnset, m_FinalEasting = kUnset, m_FinalElevation = kUnset;
    CString m_LoggingRate;
    double m_DzValue = kUnset;
    int m_PointRecord = 0;
    // The record kind is kept as its text number and read as text.
    UINT m_KindId = 0;

private:
    bool CountsAsAveraged(const RawOutputSpec* spec) const;
    CString GnssDateText(int side, const RawOutputSpec* spec) const;
    CString GnssTimeText(int side, const RawOutputSpec* spec) const;
};

class CRawRecordCollection {
public:
    CRawRecordCollection() = default;
    virtual ~CRawRecordCollection();
    CRawRecordCollection(const CRawRecordCollection&) = delete;
    CRawRecordCollection& operator=(const CRawRecordCollection&) = delete;

    // 0 for a null record; else appended (owned) and 1.
    int Add(CRawRecord* record);
    int GetSize() const { return static_cast<int>(m_Records.size()); }
    CRawRecord* GetAt(int index) const;
    CRawRecord* FindByName(const CString& name, int* index) const;
    // Removes the element without deleting it; 0 out of range.
    int RemoveAt(int index);
    // Forgets every element (none is deleted later).
    void ForgetAll();
    // Hands every element to the caller (who owns them) and empties the list.
    std::vector<CRawRecord*> TakeAll();

private:
    std::vector<CRawRecord*> m_Records;
};
