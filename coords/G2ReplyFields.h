// Fields of the text a GNSS receiver sends (NMEA sentences, command
// replies): ',' ';' and '*' separate fields outside braces and double
// quotes; a field wrapped in braces loses them. Fields count from 1; an
// empty field is missing (result 0, the output unchanged). The GNSS records
// parse their sentences with these; the receiver drivers reach them as
// members of their base class.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

#include <string_view>
#include <utility>
#include <vector>

class G2ReplyFields {
public:
    static int CountFields(LPCTSTR text);
    static int GetField(LPCTSTR text, int n, CString& out);
    // The field as 8-bit text (low byte of each character) with its 0; fails
    // when the field and its terminator do not fit the buffer's size.
    static int GetFieldText(LPCTSTR text, int n, char* buffer, int size);
    static int GetFieldDouble(LPCTSTR text, int n, double& out);
    static int GetFieldInt(LPCTSTR text, int n, int& out);
    static int GetFieldLong(LPCTSTR text, int n, long& out);
    static int GetFieldUInt(LPCTSTR text, int n, unsigned& out);
    // Fields of more than nine characters: leading part x 10^9 + last nine.
    static int GetFieldInt64(LPCTSTR text, int n, long long& out);

    // Decimal integer at the start of the text (white space, sign, digits),
    // stopping at the first other character; 0 without digits. Saturates at
    // lowest and highest.
    static long long LeadingInteger(std::wstring_view text, long long lowest, long long highest);
};

// The fields of one text found in a single pass, for parsers that read many
// fields of a sentence: each look-up is then a step instead of a walk from
// the start of the text. The rules and results are those of G2ReplyFields;
// the text must outlive the list.
class G2ReplyFieldList {
public:
    explicit G2ReplyFieldList(LPCTSTR text);
    // As G2ReplyFields::CountFields.
    int Count() const { return static_cast<int>(m_Bounds.size()); }
    int GetInt(int n, int& out) const;
    int GetDouble(int n, double& out) const;

private:
    bool View(int n, std::wstring_view& out) const;

    std::vector<std::pair<const wchar_t*, const wchar_t*>> m_Bounds;
};
