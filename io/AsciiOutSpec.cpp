/*
 * Holds the ASCII export settings as small integer codes, turns those codes into shown texts, and
 * checks, saves and loads them. The single setters refuse a bad value before storing it, whereas
 * Set stores everything first and lets Validate judge the whole. The format is held by name and
 * looked up in a referenced collection whenever it is needed, so that collection has to be in
 * place before a name can be accepted or loaded.
 */
#include "AsciiOutSpec.h"

#include "AsciiOutFormatCollection.h"
#include "LoadStr.h"
#include "SettingsXML.h"

using namespace vl::asciiout;

namespace {

// Always answers 0, so a caller can set the message and fail in one return statement.
int Refuse(UINT text, CString* message)
{
    if (message)
        *message = CLoadStr(text);
    return 0;
}

// Run at the start of each check, so that a text from an earlier failure does not outlast a later
// success.
void Clear(CString* message)
{
    if (message)
        message->Empty();
}

} // namespace

// Codes 0 to 6 are the number of decimals themselves; only 7 stands apart, so code 6 gives 6 and
// code 7 gives 12.
int CAsciiOutSpec::DecimalsOf(int code)
{
    if (code < 0 || code > 7)
        return 0;
    return code == 7 ? 12 : code;
}

// Shows the decimals and not the code: code 7 reads "12". As in the other text functions, the
// output may be null when only the validity of the code matters.
bool CAsciiOutSpec::PrecisionText(int code, CString* text)
{
    if (code < 0 || code > 7)
        return false;
    if (text)
        text->Format(L"%d", DecimalsOf(code));
    return true;
}

// The two outputs are independent: text is the label to show, delimiter the character itself, a
// comma for 0 and a blank for 1.
bool CAsciiOutSpec::DelimiterText(int code, CString* text, wchar_t* delimiter)
{
    if (code != 0 && code != 1)
        return false;
    if (text)
        *text = CLoadStr(code == 0 ? IDS_DELIMITER_COMMA : IDS_DELIMITER_BLANK);
    if (delimiter)
        *delimiter = code == 0 ? L',' : L' ';
    return true;
}

bool CAsciiOutSpec::AngularText(int code, CString* text)
{
    if (code != 0 && code != 1)
        return false;
    if (text)
        *text = CLoadStr(code == 0 ? IDS_ANGLE_DEGREES : IDS_ANGLE_DMS);
    return true;
}

bool CAsciiOutSpec::EncodingText(int code, CString* text)
{
    if (code != 0 && code != 1)
        return false;
    if (text)
        *text = CLoadStr(code == 0 ? IDS_ENCODING_PLAIN : IDS_ENCODING_UNICODE);
    return true;
}

int CAsciiOutSpec::SetPrecision(int code, CString* message)
{
    Clear(message);
    if (code < 0 || code > 7)
        return Refuse(IDS_BAD_PRECISION, message);
    m_Precision = code;
    return 1;
}

int CAsciiOutSpec::SetDelimiter(int code, CString* message)
{
    Clear(message);
    if (code != 0 && code != 1)
        return Refuse(IDS_BAD_DELIMITER, message);
    m_Delimiter = code;
    return 1;
}

int CAsciiOutSpec::SetAngularFormat(int code, CString* message)
{
    Clear(message);
    if (code != 0 && code != 1)
        return Refuse(IDS_BAD_ANGLE, message);
    m_AngularFormat = code;
    return 1;
}

// Needs the collection, as a name is taken only when Find knows it. The name is stored as passed
// in, so its letter case may differ from the format's own.
int CAsciiOutSpec::SetOutputFormat(LPCTSTR name, CString* message)
{
    Clear(message);
    if (!name || !*name)
        return Refuse(IDS_NO_FORMAT_NAME, message);
    if (!m_pFormats || !m_pFormats->Find(name))
        return Refuse(IDS_FORMAT_NOT_FOUND, message);
    m_OutputFormat = name;
    return 1;
}

// The values stay stored even when the answer is 0. Null strings become empty, so a null format
// name is refused by Validate as missing.
int CAsciiOutSpec::Set(LPCTSTR selection, int precision, int delimiter, int angle, int header, int averaged,
                       LPCTSTR formatName, CAsciiOutFormatCollection* formats, CString* message)
{
    m_Selection = selection ? selection : L"";
    m_Precision = precision;
    m_Delimiter = delimiter;
    m_AngularFormat = angle;
    m_IncludeHeader = header;
    m_IncludeAvgMeas = averaged;
    m_OutputFormat = formatName ? formatName : L"";
    m_pFormats = formats;
    return Validate(message);
}

// Stops at the first failure, so the message names one problem even when several values are bad.
int CAsciiOutSpec::Validate(CString* message) const
{
    Clear(message);
    if (m_Precision < 0 || m_Precision > 7)
        return Refuse(IDS_BAD_PRECISION, message);
    if (m_Delimiter != 0 && m_Delimiter != 1)
        return Refuse(IDS_BAD_DELIMITER, message);
    if (m_AngularFormat != 0 && m_AngularFormat != 1)
        return Refuse(IDS_BAD_ANGLE, message);
    if (m_OutputFormat.IsEmpty())
        return Refuse(IDS_NO_FORMAT_NAME, message);
    if (!m_pFormats || !m_pFormats->Find(m_OutputFormat))
        return Refuse(IDS_FORMAT_NOT_FOUND, message);
    return m_IncludeAvgMeas == 0 || m_IncludeAvgMeas == 1 ? 1 : 0;
}

// Looked up anew on each call, so a format removed from the collection gives null and not a stale
// pointer. The result belongs to the collection.
CAsciiOutFormat* CAsciiOutSpec::GetFormat() const
{
    return m_pFormats ? m_pFormats->Find(m_OutputFormat) : nullptr;
}

int CAsciiOutSpec::SaveXml(TiXmlElement* root)
{
    TiXmlElement* section = CSettingsXML::AddElement(L"AsciiOutputSpec", root);
    if (!section)
        return 0;
    CSettingsXML::WriteInt(section, L"PrecDef", m_Precision);
    CSettingsXML::WriteInt(section, L"DelimType", m_Delimiter);
    CSettingsXML::WriteInt(section, L"AngularFormat", m_AngularFormat);
    CSettingsXML::WriteBool(section, L"IncludeHeader", m_IncludeHeader);
    CSettingsXML::WriteBool(section, L"IncludeAvgMeas", m_IncludeAvgMeas);
    CSettingsXML::WriteString(section, L"OutputFormat", m_OutputFormat);
    return 1;
}

// Values missing or refused leave the member as it was: a stored "PrecDef" of 9 keeps the current
// precision. The answer is 1 for any section, even when some of its values were refused.
int CAsciiOutSpec::LoadXml(TiXmlElement* section, double /*version*/)
{
    if (!section)
        return 0;
    int value = 0;
    if (CSettingsXML::ReadInt(section, L"PrecDef", &value))
        SetPrecision(value, nullptr);
    if (CSettingsXML::ReadInt(section, L"DelimType", &value))
        SetDelimiter(value, nullptr);
    if (CSettingsXML::ReadInt(section, L"AngularFormat", &value))
        SetAngularFormat(value, nullptr);
    // A flag is set when it reads "true" in any letter case, else cleared.
    CString flag;
    if (CSettingsXML::ReadString(section, L"IncludeHeader", &flag))
        m_IncludeHeader = flag.CompareNoCase(L"true") == 0 ? 1 : 0;
    if (CSettingsXML::ReadString(section, L"IncludeAvgMeas", &flag))
        m_IncludeAvgMeas = flag.CompareNoCase(L"true") == 0 ? 1 : 0;
    CString name;
    // Without a collection every name is refused here, so the formats must be set and loaded
    // before this section is read.
    if (CSettingsXML::ReadString(section, L"OutputFormat", &name))
        SetOutputFormat(name, nullptr);
    return 1;
}
