// The ASCII export settings: which records go out (the selection, "All"
// or a point-id range), how numbers and angles look, which delimiter, whether
// a header line and the averaged-point columns are written, and the name of
// the chosen format in its collection. Kept in "Settings.xml" under
// "AsciiOutputSpec" (the selection is never stored).
#pragma once

#include "WinString.h"

class CAsciiOutFormat;
class CAsciiOutFormatCollection;
class TiXmlElement;

namespace vl::asciiout {
enum : UINT {
    IDS_BAD_PRECISION = 16056,
    IDS_BAD_DELIMITER = 16057,
    IDS_BAD_ANGLE = 16058,
    IDS_NO_FORMAT_NAME = 16059,
    IDS_FORMAT_NOT_FOUND = 16060,
    IDS_ANGLE_DMS = 16061,
    IDS_DELIMITER_COMMA = 21323,
    IDS_DELIMITER_BLANK = 21324,
    IDS_ANGLE_DEGREES = 23602,
    IDS_ENCODING_PLAIN = 16314,
    IDS_ENCODING_UNICODE = 16315,
    IDS_BAD_ENCODING = 16079,
};
} // namespace vl::asciiout

class CAsciiOutSpec {
public:
    explicit CAsciiOutSpec(CAsciiOutFormatCollection* formats = nullptr) : m_pFormats(formats) {}
    CAsciiOutSpec(const CAsciiOutSpec&) = default;
    CAsciiOutSpec& operator=(const CAsciiOutSpec&) = default;
    virtual ~CAsciiOutSpec() = default;

    // Validating setters: 0 with the message (the member unchanged) when the
    // value is refused, else 1.
    int SetPrecision(int code, CString* message);
    int SetDelimiter(int code, CString* message);
    int SetAngularFormat(int code, CString* message);
    int SetOutputFormat(LPCTSTR name, CString* message);
    // Stores every value unchecked, then answers Validate.
    int Set(LPCTSTR selection, int precision, int delimiter, int angle, int header, int averaged,
            LPCTSTR formatName, CAsciiOutFormatCollection* formats, CString* message);
    // Precision, delimiter, angle notation, format name, averaged flag.
    int Validate(CString* message) const;

    // Decimals of the precision code (code 7 is 12 decimals); 0 outside 0-7.
    int GetDecimals() const { return DecimalsOf(m_Precision); }
    static int DecimalsOf(int code);
    // Shown texts of the code tables; false for a code outside the table.
    static bool PrecisionText(int code, CString* text);
    static bool DelimiterText(int code, CString* text, wchar_t* delimiter);
    static bool AngularText(int code, CString* text);
    static bool EncodingText(int code, CString* text);
    // The chosen format in the referenced collection; null when not found.
    CAsciiOutFormat* GetFormat() const;
    CAsciiOutFormatCollection* GetFormats() const { return m_pFormats; }
    void SetFormats(CAsciiOutFormatCollection* formats) { m_pFormats = formats; }
    // True when the selection is "All" in any letter case.
    bool SelectsAll() const { return m_Selection.CompareNoCase(L"All") == 0; }

    int SaveXml(TiXmlElement* root);
    // Each attribute present goes through its setter; "OutputFormat" is
    // taken only when the collection holds such a format.
    int LoadXml(TiXmlElement* section, double version);

    CString m_Selection = L"All";
    int m_Precision = 3;
    int m_Delimiter = 0;
    int m_AngularFormat = 1;
    int m_IncludeHeader = 0;
    CString m_OutputFormat = L"Standard";
    int m_IncludeAvgMeas = 0;

private:
    CAsciiOutFormatCollection* m_pFormats = nullptr;
};
