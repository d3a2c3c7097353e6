// The driver's errors as texts for the user: the driver's own error bits,
// the reply status values, and the instruments' own return codes.
#include "T2.h"

#include "T2Host.h"

namespace {
struct CodeRange {
    int first;
    int last;
};
// The GeoCOM return codes with a text, in the order of their text numbers
// 14001 onwards.
constexpr CodeRange kGeoComCodes[] = {
    {0, 10},      {12, 18},     {20, 29},     {257, 261},   {266, 280},   {300, 309},   {316, 317},
    {326, 331},   {512, 519},   {522, 539},   {769, 791},   {798, 804},   {808, 808},   {818, 826},
    {1283, 1285}, {1288, 1294}, {1792, 1803}, {2305, 2321}, {3072, 3083}, {3085, 3087}, {3090, 3090},
    {3093, 3095}, {3099, 3110}, {8704, 8722}, {12544, 12544}, {13056, 13060}, {8723, 8723},
};
constexpr unsigned kFirstGeoComText = 14001;

bool IsGeoComModel(std::uint32_t id)
{
    switch (id) {
    case 0x10001: case 0x10008: case 0x10010: case 0x10020: case 0x10040: case 0x10080: case 0x10100:
    case 0x10200: case 0x10400: case 0x10000001: case 0x10000002: case 0x10000008: case 0x10000020:
    case 0x10000040:
        return true;
    default:
        return false;
    }
}

CString Text(unsigned id)
{
    return GetT2Host()->LoadText(id);
}
} // namespace

int T2::GeoComCodeOfText(unsigned textId)
{
    unsigned next = kFirstGeoComText;
    for (const CodeRange& range : kGeoComCodes) {
        for (int code = range.first; code <= range.last; ++code, ++next)
            if (next == textId)
                return code;
    }
    return -1;
}

int T2::GetInstrumentErrorText(std::uint32_t modelId, int code, CString* textOut)
{
    unsigned textId = 0;
    if (IsGeoComModel(modelId)) {
        if (m_GeoComErrorTexts.empty()) {
            unsigned next = kFirstGeoComText;
            for (const CodeRange& range : kGeoComCodes)
                for (int c = range.first; c <= range.last; ++c)
                    m_GeoComErrorTexts.emplace_back(c, next++);
        }
        for (const auto& [c, id] : m_GeoComErrorTexts) {
            if (c == code) {
                textId = id;
                break;
            }
        }
    } else if (modelId == 0x100002 && code >= 1 && code <= 4) {
        textId = 15850 + static_cast<unsigned>(code - 1);
    }
    if (textId == 0)
        return 0;
    if (textOut)
        *textOut = Text(textId);
    return 1;
}

int T2::FormatErrorText(int errorNumber, int status, int instrumentCode, CString* textOut, int* soundOut)
{
    CString text;
    switch (errorNumber) {
    case 64: text = Text(28450); break;
    case 128: text = Text(28451); break;
    case 256: text = Text(28452); break;
    case 4096: text = Text(28449); break;
    case 8192: text = Text(15639); break;
    case 0x8000: text = Text(15854); break;
    case 0x10000: text = L"An error occured while setting the instrument target."; break;
    case 0x80000:
        text = L"Brundel Reflector Error\r\n\r\nThis error is cause by either the aperature value not being "
               L"greater than zero or attempting to set the reflector while locked onto a prism.";
        break;
    default:
        break;
    }
    const bool driverError = errorNumber == 64 || errorNumber == 128 || errorNumber == 256 || errorNumber == 4096 ||
                             errorNumber == 8192 || errorNumber == 0x8000 || errorNumber == 0x10000 ||
                             errorNumber == 0x80000;
    if (driverError) {
        if (textOut)
            *textOut = text;
        return 1;
    }
    if (errorNumber == 0 && (status == 0 || !textOut))
        return 0;
    switch (status) {
    case 64: text = Text(28447); break;
    case 512: text = Text(25650); break;
    case 0x4000:
        text = Text(15588);
        if (soundOut)
            *soundOut = 11;
        break;
    case 0x20000: text = Text(16124); break;
    case 0x40000: text = Text(16125); break;
    default: {
        text = Text(28453);
        CString own;
        if (instrumentCode != 0 && GetInstrumentErrorText(Model.ModelId, instrumentCode, &own))
            text = own;
        break;
    }
    }
    if (textOut)
        *textOut = text;
    return 1;
}

int T2::ReportLastError(int status, const CString& title)
{
    CString heading = title;
    if (heading.IsEmpty())
        heading = Text(GetActiveProfile()->Model == 0x20000004 ? 15641 : 35500);
    CString text;
    int sound = 10;
    if (!FormatErrorText(LastError.load(), status, LastErrorAux.load(), &text, &sound))
        return 0;
    GetT2Host()->ShowErrorPrompt(heading, sound, text);
    return 1;
}
