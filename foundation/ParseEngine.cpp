/*
 * Turns a typed direction, distance or station into a number by working out the possible readings
 * of the entry side by side. ParseDirection and ParseDistance settle the units and the evaluation
 * type, then hand over to Evaluate. BuildChains starts with one chain holding the whole entry as
 * an unread word, splits words at ".." and at operators, and adds a chain wherever a word has more
 * than one reading. The first chain whose kinds match a known pattern is evaluated by
 * EvaluateChain; without one, or without a value, the caller gets a failure message. Type, units,
 * point lookup and chains are members shared by these steps, so the entry points must set them
 * before words are read.
 */
#include "ParseEngine.h"

#include "CgPoint.h"
#include "PointLookup.h"
#include "ResourceLibrary.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinFormat.h"
#include "WinNumber.h"

#include <algorithm>
#include <cmath>

namespace {

// Stands for "no value" and is compared exactly. The results of CgPoint's Direction and Distance
// are tested against the same number, so it cannot be changed here alone. An entry that works out
// to precisely this number is refused.
constexpr double kUnset = -99999999.0;

// Texts of the failure message, by evaluation type.
enum : UINT {
    IDS_PARSE_QUADRANT_FAILED = 15591,   // a format with the entry as its one argument
    IDS_PARSE_STATION_FAILED = 15592,
    IDS_PARSE_VALUE_FAILED = 15593,
};

// Units the readers name.
enum : int {
    // These numbers go to the utility's conversion calls and are compared with the units callers
    // pass in, so they must not be renumbered. Zero is left out because the entry points take a
    // unit of 0 as "not given".
    kMetres = 1, kIntFeet = 2, kIntFeetInches = 3, kUsFeet = 4, kUsFeetInches = 5,
    kMillimetres = 23, kCentimetres = 24, kInches = 25,
    kDegrees = 6, kDegMin = 7, kDegMinSec = 8, kLatitude = 9, kLongitude = 10,
    kRadians = 11, kGons = 12,
};

// Factors to multiply by: 1/60 and 1/3600 of a degree, and 1/12 of a foot.
constexpr double kMinute = 0.016666666666666666;
constexpr double kSecond = 0.0002777777777777778;
constexpr double kInch = 0.08333333333333333;

// Longest pattern a complete chain can have (P S P S P O N).
constexpr std::size_t kLongestPattern = 7;

// A fixed set, whatever the locale. Only Trim and LeadingNumber use it; Tokens separates at the
// plain space alone.
bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Text made up of white space alone gives an empty string, since both ends then meet.
std::wstring Trim(const std::wstring& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b]))
        ++b;
    while (e > b && IsSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Changes A to Z only, so the degree sign and other characters outside that range pass through
// untouched.
std::wstring Lower(std::wstring s)
{
    for (wchar_t& c : s) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return s;
}

bool Contains(const std::wstring& s, const std::wstring& what)
{
    return s.find(what) != std::wstring::npos;
}

bool Contains(const std::wstring& s, wchar_t c)
{
    return s.find(c) != std::wstring::npos;
}

// The text to remove must not be empty: an empty match would be found at the same place forever.
// The search resumes where the match was cut out, so a new match that begins before that point is
// not removed.
void RemoveAll(std::wstring& s, const std::wstring& what)
{
    for (std::size_t p = s.find(what); p != std::wstring::npos; p = s.find(what, p))
        s.erase(p, what.size());
}

std::size_t CountOf(const std::wstring& s, wchar_t c)
{
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

// A run of spaces counts as one separator, so no token is empty, and a blank text gives an empty
// list.
std::vector<std::wstring> Tokens(const std::wstring& s)
{
    std::vector<std::wstring> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == L' ')
            ++i;
        std::size_t b = i;
        while (i < s.size() && s[i] != L' ')
            ++i;
        if (i > b)
            out.push_back(s.substr(b, i - b));
    }
    return out;
}

// The longest leading part of the text (after white space) that forms a
// decimal number with optional sign and exponent, read in the C locale; 0
// when the text does not start with one.
double LeadingNumber(const std::wstring& s)
{
    std::size_t i = 0;
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    const std::size_t start = i;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == L'.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    // A lone sign or "." has no digits and counts as 0 instead of going to ParseDouble.
    if (digits == 0)
        return 0.0;
    if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == L'+' || s[j] == L'-'))
            ++j;
        // An exponent counts only when a digit follows it. Otherwise i stays in front of the
        // letter, so "12e" is read as 12.
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    double value = 0.0;
    if (!vl::num::ParseDouble(std::wstring_view(s).substr(start, i - start), value))
        return 0.0;
    return value;
}

// The application's survey utility: its unit settings and angle conversion
// through the base, lengths and the direction convention on the utility.
CSurveyUtilityBase* UtilBase()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->UtilBase() : nullptr;
}

// Null without an application, and also when its utility is not a CSurveyUtility, so the result
// has to be tested before use.
CSurveyUtility* Util()
{
    return dynamic_cast<CSurveyUtility*>(UtilBase());
}

// Without a utility *out stays as it was. The value comes in by copy, so callers may pass one
// variable as both input and output, as ReadAngleWord does.
bool ConvertAngle(double value, int from, int to, double* out)
{
    CSurveyUtilityBase* util = UtilBase();
    if (!util)
        return false;
    *out = util->ConvertAngle(value, from, to);
    return true;
}

bool ConvertLength(double value, int from, int to, double* out)
{
    CSurveyUtility* util = Util();
    if (!util)
        return false;
    *out = util->ConvertLength(value, from, to);
    return true;
}

// The open project's point store, as the application looks points up in
// it; null without an application. Without an open project it finds no point.
class AppPointLookup : public CPointLookup {
public:
    CgPoint* FindPoint(const CString& id) const override
    {
        CVLBaseApp* app = GetVLBaseApp();
        return app ? app->FindPoint(id) : nullptr;
    }
};

// The lookup is a function static: the pointer stays valid between calls and must not be deleted
// by whoever holds it.
CPointLookup* AppPointStore()
{
    static AppPointLookup lookup;
    return GetVLBaseApp() ? &lookup : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// CParseWord

CParseWord::CParseWord(const std::wstring& text, int kind)
    : m_strText(text), m_nKind(kind), m_dValue(kUnset)
{
}

// Two words are equal only if they refer to the same point object; a different object with the
// same id does not count. Values are compared exactly.
bool CParseWord::operator==(const CParseWord& other) const
{
    return m_strText == other.m_strText && m_nKind == other.m_nKind && m_pPoint == other.m_pPoint
           && m_dValue == other.m_dValue;
}

// ---------------------------------------------------------------------------
// CParseChain

CParseChain::CParseChain(const CParseChain& other)
{
    // Makes new words instead of sharing them, so that replacing a word in one chain leaves the
    // chain it was copied from unchanged.
    m_words.reserve(other.m_words.size());
    for (const auto& w : other.m_words)
        m_words.push_back(std::make_unique<CParseWord>(*w));
}

bool CParseChain::operator==(const CParseChain& other) const
{
    if (m_words.size() != other.m_words.size())
        return false;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        if (!(*m_words[i] == *other.m_words[i]))
            return false;
    }
    return true;
}

// The index is not checked. The old word is destroyed here, so a reference to it is dead after the
// call.
void CParseChain::ReplaceWord(std::size_t index, std::unique_ptr<CParseWord> word)
{
    m_words[index] = std::move(word);
}

// Puts the words of the given chain in the place of one word and moves the later words back.
// Replacing index 2 of "1", "..", "2+5" by "2", "+", "5" gives five words. The words are moved
// out, so the given chain is of no use afterwards.
void CParseChain::ReplaceWord(std::size_t index, std::unique_ptr<CParseChain> chain)
{
    m_words.erase(m_words.begin() + static_cast<std::ptrdiff_t>(index));
    m_words.insert(m_words.begin() + static_cast<std::ptrdiff_t>(index),
                   std::make_move_iterator(chain->m_words.begin()),
                   std::make_move_iterator(chain->m_words.end()));
}

// Returns the leftmost unread word, or -1 when the chain is fully worked through; BuildChains
// relies on the -1 to move on.
int CParseChain::FindUnread() const
{
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        if (m_words[i]->m_nKind == CParseWord::KindUnread)
            return static_cast<int>(i);
    }
    return -1;
}

// Decides whether ReadWord may look words up as points. Without a pair in the chain, a plain "12"
// is just a number even if a point 12 exists. An unread word with ".." counts too, because it has
// yet to be split.
bool CParseChain::UsesPointPairs() const
{
    for (const auto& w : m_words) {
        if (w->m_nKind == CParseWord::KindPointPair)
            return true;
        if (w->m_nKind == CParseWord::KindUnread && Contains(w->m_strText, L".."))
            return true;
    }
    return false;
}

namespace {

// The pattern letter of a read word: N number, O operator, P point, S separator.
wchar_t PatternLetter(const CParseWord& w)
{
    if (w.IsNumber())
        return L'N';
    if (w.IsOperator())
        return L'O';
    if (w.m_nKind == CParseWord::KindPoint)
        return L'P';
    if (w.m_nKind == CParseWord::KindPointPair)
        return L'S';
    // Unread and unreadable words end up here. No pattern contains this letter, so a chain with
    // such a word cannot match one.
    return L'?';
}

// Each pattern has at most one operator, so "1+2+3", which splits into N O N O N, is not accepted.
// A pattern added here also needs a branch in EvaluateChain, or its chain would be picked as
// complete and then give no value. If it is longer than seven words, kLongestPattern must grow as
// well.
const wchar_t* const kPatterns[] = {
    L"NON", L"PSP", L"NOPSP", L"PSPON", L"PSPSP", L"PSPSPON", L"NOPSPSP", L"PSPOPSP",
};

// Any kind other than the first three divides. Division by zero is not caught here; it gives an
// infinity or a NaN, which EvaluateChain turns down.
double Apply(double a, int op, double b)
{
    switch (op) {
    case CParseWord::KindPlus: return a + b;
    case CParseWord::KindMinus: return a - b;
    case CParseWord::KindTimes: return a * b;
    default: return a / b;
    }
}

} // namespace

// Looks at the kinds of the words, not their values. "5*3" becomes N O N and passes, and "1..2+5"
// passes as P S P O N once 1 and 2 are read as points.
bool CParseChain::IsComplete() const
{
    if (m_words.empty())
        return false;
    std::wstring pattern;
    for (const auto& w : m_words) {
        if (w->m_nKind == CParseWord::KindUnread || w->m_nKind == CParseWord::KindUnreadable)
            return false;
        pattern += PatternLetter(*w);
    }
    if (pattern.size() == 1)
        return true;
    for (const wchar_t* p : kPatterns) {
        if (pattern == p)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// CParseEngine

CParseEngine::~CParseEngine()
{
    m_pPnts = nullptr;
    m_chains.clear();
}

// The input unit starts from the application's setting and the output unit from degrees; a unit
// passed in replaces its default unless the pointer is null or the number is 0. The unit arguments
// are only read, not written back.
bool CParseEngine::ParseDirection(CString text, double* result, CString* message, int* unitIn, int* unitOut,
                                  int bearingMode, int allowPointPairs, int allowArithmetic, int angleOnly)
{
    m_pPnts = AppPointStore();
    if (CSurveyUtilityBase* util = UtilBase())
        m_nAngUnitIn = util->GetUnitAng(0);
    m_nAngUnitOut = kDegrees;
    if (unitIn && *unitIn != 0)
        m_nAngUnitIn = *unitIn;
    if (unitOut && *unitOut != 0)
        m_nAngUnitOut = *unitOut;
    // In quadrant entry the first digit of a number names the quadrant. That would spoil entries
    // with point pairs: in "12..15+90" the 90 would be refused, since 9 is not a quadrant. Any
    // ".." therefore selects the plain direction type.
    const int type = (bearingMode == 1 && angleOnly != 1 && text.Find(L"..") < 0) ? TypeQuadrantDirection
                                                                                   : TypeDirection;
    return Evaluate(type, text, result, message, allowPointPairs, allowArithmetic);
}

// The output unit is set to the application's unit before unitIn is looked at. With metres as the
// setting and feet passed as unitIn alone, "10" is taken as feet and comes back as 3.048 metres.
bool CParseEngine::ParseDistance(CString text, double* result, CString* message, int* unitIn, int* unitOut,
                                 int allowPointPairs, int allowArithmetic)
{
    m_pPnts = AppPointStore();
    if (CSurveyUtilityBase* util = UtilBase()) {
        m_nLenUnitIn = util->GetUnitLen(0);
        m_nLenUnitOut = m_nLenUnitIn;
    }
    if (unitIn && *unitIn != 0)
        m_nLenUnitIn = *unitIn;
    if (unitOut && *unitOut != 0)
        m_nLenUnitOut = *unitOut;
    // The type decides what a plus inside an entry means. As a station "1+25" is 125; as a
    // distance with allowArithmetic 1 it is a sum, 26.
    const int type = allowArithmetic != 0 ? TypeDistance : TypeStation;
    return Evaluate(type, text, result, message, allowPointPairs, allowArithmetic);
}

// Only the first complete chain counts. If it gives no value, the entry fails, even when a later
// chain is complete too.
bool CParseEngine::Evaluate(int type, CString text, double* result, CString* message, int allowPointPairs,
                            int allowArithmetic)
{
    m_nType = type;
    m_nAllowPointPairs = allowPointPairs;
    m_nAllowArithmetic = allowArithmetic;

    const std::wstring& entry = text.wstr();
    const bool built = BuildChains(entry, allowPointPairs, allowArithmetic);

    const CParseChain* chain = built ? FindCompleteChain() : nullptr;
    if (!chain) {
        if (message)
            *message = FailureMessage(text);
        return false;
    }
    double value = 0.0;
    // From here on a failure leaves 0 in *result. When no complete chain was found, the return
    // above has left it untouched.
    if (result)
        *result = 0.0;
    if (!EvaluateChain(*chain, &value)) {
        if (message)
            *message = FailureMessage(text);
        return false;
    }
    if (result)
        *result = value;
    return true;
}

// Works through m_chains as a list of open cases. If points 1 and 2 exist, the distance "1..2"
// splits once, and each side then reads as a number and as a point. That makes four chains, of
// which only P S P is complete. False means the chain cap was reached; true says nothing about
// whether a chain is complete.
bool CParseEngine::BuildChains(const std::wstring& entry, int allowPointPairs, int allowArithmetic)
{
    m_chains.clear();
    // Every chain holds the whole entry split into words, so the cap also
    // bounds the text all chains hold together.
    m_nChainCap = std::clamp<std::size_t>(kMaxChainText / (entry.size() + 1), 1, kMaxChains);

    auto first = std::make_unique<CParseChain>();
    first->Add(std::make_unique<CParseWord>(entry, CParseWord::KindUnread));
    m_chains.push_back(std::move(first));

    // The whole entry is read first, without splitting; without a reading it
    // stays unread.
    {
        // This first try keeps forms such as "10-20-30" or a station's plus in one piece. If it
        // succeeds, no unread word is left and the loop below ends at once.
        auto readings = ReadWord(*m_chains[0]->GetAt(0), *m_chains[0]);
        if (!readings.empty() && !ApplyReadings(0, 0, readings))
            return false;
    }

    // Chains before 'current' hold no unread word: splits and readings only
    // change the chain they work on and append new chains at the end.
    std::size_t current = 0;
    for (;;) {
        int index = -1;
        // A chain stays current until its last unread word is gone, so one chain may take several
        // rounds.
        while (current < m_chains.size() && (index = m_chains[current]->FindUnread()) < 0)
            ++current;
        if (current == m_chains.size())
            break;
        // The chains are held by pointer, so this reference stays good when new chains are
        // appended. The reference to the word taken further down does not outlive ApplySplits or
        // ApplyReadings, which replace that word.
        CParseChain& chain = *m_chains[current];
        const auto at = static_cast<std::size_t>(index);

        // A chain longer than any pattern, or holding an unreadable word, can
        // never become complete (words are never merged): leave it as it is
        // rather than expanding it further.
        bool dead = chain.GetCount() > kLongestPattern;
        for (std::size_t i = 0; i < chain.GetCount() && !dead; ++i)
            dead = chain.GetAt(i)->m_nKind == CParseWord::KindUnreadable;
        if (dead) {
            // Marking the rest unreadable makes FindUnread return -1 for this chain. Without it
            // the loop would come back to the same chain forever.
            for (std::size_t i = 0; i < chain.GetCount(); ++i) {
                if (chain.GetAt(i)->m_nKind == CParseWord::KindUnread)
                    chain.GetAt(i)->m_nKind = CParseWord::KindUnreadable;
            }
            continue;
        }

        const CParseWord& word = *chain.GetAt(at);
        std::vector<std::unique_ptr<CParseChain>> splits;
        if (allowPointPairs == 1) {
            // Count before copying: a pasted entry with thousands of ".."
            // must fail here, not after building thousands of chains.
            std::size_t pairs = 0;
            const std::size_t len = word.m_strText.size();
            for (std::size_t p = word.m_strText.find(L".."); p != std::wstring::npos;
                 p = word.m_strText.find(L"..", p + 1)) {
                if (p > 0 && p + 2 < len)
                    ++pairs;
            }
            // The first split reuses the current chain, hence the minus one: 10 chains and 3 pairs
            // make 12. The test for a usable pair must stay the same as in SplitOnPointPairs, or
            // this count would be off.
            if (pairs > 0 && m_chains.size() + pairs - 1 > m_nChainCap)
                return false;
            splits = SplitOnPointPairs(word);
        }
        // Pair splits and the operator split are both kept. For "1..2+5" the first gives "1",
        // "..", "2+5" and the second "1..2", "+", "5"; further splitting brings both to the same
        // five words.
        if (allowArithmetic == 1) {
            if (auto split = SplitOnOperator(word))
                splits.push_back(std::move(split));
        }
        // A word that can be split is not also read as it stands; its parts come up in later
        // rounds.
        if (!splits.empty()) {
            if (!ApplySplits(current, at, splits))
                return false;
            continue;
        }

        auto readings = ReadWord(word, chain);
        if (readings.empty()) {
            chain.GetAt(at)->m_nKind = CParseWord::KindUnreadable;
            continue;
        }
        if (!ApplyReadings(current, at, readings))
            return false;
    }
    return true;
}

// Needs at least one reading. The first goes into the chain itself and the others into copies at
// the end of the list, so the order of the readings affects which complete chain is found first.
// On false nothing has been changed.
bool CParseEngine::ApplyReadings(std::size_t chain, std::size_t index,
                                 std::vector<std::unique_ptr<CParseWord>>& readings)
{
    if (m_chains.size() + readings.size() - 1 > m_nChainCap)
        return false;
    for (std::size_t r = 1; r < readings.size(); ++r) {
        auto copy = std::make_unique<CParseChain>(*m_chains[chain]);
        copy->ReplaceWord(index, std::move(readings[r]));
        m_chains.push_back(std::move(copy));
    }
    m_chains[chain]->ReplaceWord(index, std::move(readings[0]));
    return true;
}

bool CParseEngine::ApplySplits(std::size_t chain, std::size_t index,
                               std::vector<std::unique_ptr<CParseChain>>& splits)
{
    if (m_chains.size() + splits.size() - 1 > m_nChainCap)
        return false;
    // The copies must be made before the chain itself is changed. Afterwards it would hold more
    // words, and index would no longer cover the whole word being split.
    for (std::size_t s = 1; s < splits.size(); ++s) {
        auto copy = std::make_unique<CParseChain>(*m_chains[chain]);
        copy->ReplaceWord(index, std::move(splits[s]));
        m_chains.push_back(std::move(copy));
    }
    m_chains[chain]->ReplaceWord(index, std::move(splits[0]));
    return true;
}

std::vector<std::unique_ptr<CParseChain>> CParseEngine::SplitOnPointPairs(const CParseWord& word) const
{
    std::vector<std::unique_ptr<CParseChain>> splits;
    const std::wstring& t = word.m_strText;
    // Moves on by one character, so that overlapping pairs are found: "a...b" gives "a" with ".b"
    // and also "a." with "b". A pair at either end of the text is skipped, because it would leave
    // an empty word.
    for (std::size_t p = t.find(L".."); p != std::wstring::npos; p = t.find(L"..", p + 1)) {
        if (p == 0 || p + 2 >= t.size())
            continue;
        auto split = std::make_unique<CParseChain>();
        split->Add(std::make_unique<CParseWord>(t.substr(0, p), CParseWord::KindUnread));
        split->Add(std::make_unique<CParseWord>(L"..", CParseWord::KindPointPair));
        split->Add(std::make_unique<CParseWord>(t.substr(p + 2), CParseWord::KindUnread));
        splits.push_back(std::move(split));
    }
    return splits;
}

std::unique_ptr<CParseChain> CParseEngine::SplitOnOperator(const CParseWord& word) const
{
    const std::wstring& t = word.m_strText;
    // "10-20-30" is a degrees-minutes-seconds form, never a subtraction.
    const std::size_t dash = t.find(L'-', 1);
    if (dash != std::wstring::npos && t.find(L'-', dash + 1) != std::wstring::npos)
        return nullptr;

    static const struct {
        wchar_t op;
        int kind;
    } kOperators[] = {
        {L'+', CParseWord::KindPlus},
        {L'-', CParseWord::KindMinus},
        {L'*', CParseWord::KindTimes},
        {L'/', CParseWord::KindDivide},
    };
    // Tries the operators in this order and splits at the first occurrence of the first one that
    // fits. An operator at the very start is taken as a sign and passed over, so "-5*2" splits at
    // the asterisk into "-5" and "2".
    for (const auto& o : kOperators) {
        const std::size_t p = t.find(o.op);
        if (p == std::wstring::npos || p == 0)
            continue;
        // Nothing follows the operator, so there is no right-hand word, and the remaining
        // operators are not tried.
        if (p + 1 >= t.size())
            return nullptr;
        auto split = std::make_unique<CParseChain>();
        split->Add(std::make_unique<CParseWord>(t.substr(0, p), CParseWord::KindUnread));
        split->Add(std::make_unique<CParseWord>(std::wstring(1, o.op), o.kind));
        split->Add(std::make_unique<CParseWord>(t.substr(p + 1), CParseWord::KindUnread));
        return split;
    }
    return nullptr;
}

// Gives no reading, one, or two: the number by evaluation type first, then the point of that name.
// An empty result tells BuildChains to mark the word unreadable.
std::vector<std::unique_ptr<CParseWord>> CParseEngine::ReadWord(const CParseWord& word,
                                                                const CParseChain& chain) const
{
    std::vector<std::unique_ptr<CParseWord>> readings;
    double value = 0.0;
    int kind = CParseWord::KindUnreadable;
    bool read = false;
    switch (m_nType) {
    case TypeDirection:
        read = ReadAngleWord(word.m_strText, &value);
        kind = CParseWord::KindAngle;
        break;
    case TypeQuadrantDirection:
        read = ReadQuadrantDigitWord(word.m_strText, &value, &kind);
        break;
    case TypeDistance:
        read = ReadDistanceWordPlus(word.m_strText, &value);
        kind = CParseWord::KindDistance;
        break;
    case TypeStation:
        read = ReadStationWord(word.m_strText, &value);
        kind = CParseWord::KindStation;
        break;
    default:
        break;
    }
    if (read) {
        auto reading = std::make_unique<CParseWord>(word.m_strText, kind);
        reading->m_dValue = value;
        readings.push_back(std::move(reading));
    }
    if (m_pPnts && chain.UsesPointPairs()) {
        if (CgPoint* point = m_pPnts->FindPoint(CString(word.m_strText.c_str()))) {
            auto reading = std::make_unique<CParseWord>(word.m_strText, CParseWord::KindPoint);
            reading->m_pPoint = point;
            readings.push_back(std::move(reading));
        }
    }
    return readings;
}

// Takes chains in list order, so a reading kept in the original chain comes before those moved to
// appended copies.
CParseChain* CParseEngine::FindCompleteChain() const
{
    for (const auto& chain : m_chains) {
        if (chain->IsComplete())
            return chain.get();
    }
    return nullptr;
}

// Letters and marks in the text can override the input unit; u follows the unit that v is in, up
// to the final conversion. *value is written only on success.
bool CParseEngine::ReadAngleWord(const std::wstring& text, double* value) const
{
    int u = m_nAngUnitIn;
    // Refusing a second "." also keeps entries with ".." from being read as one angle, which
    // leaves them to be split into points.
    if (text.empty() || CountOf(text, L'.') > 1)
        return false;
    std::wstring s = Trim(Lower(text));

    // A cardinal letter alone.
    static const struct {
        const wchar_t* letter;
        double degrees;
    } kCardinals[] = {{L"n", 0.0}, {L"e", 90.0}, {L"s", 180.0}, {L"w", 270.0}};
    for (const auto& c : kCardinals) {
        if (s == c.letter)
            return ConvertAngle(c.degrees, kDegrees, m_nAngUnitOut, value);
    }

    double sign = 1.0;
    if ((u == kLatitude && Contains(s, L's')) || (u == kLongitude && Contains(s, L'w')))
        sign = -1.0;
    if (u == kLatitude || u == kLongitude) {
        // With the letters gone, the quadrant step below finds nothing, so the hemisphere acts
        // through the sign alone: "30 s" as a latitude becomes -30 degrees.
        std::erase_if(s, [](wchar_t c) { return c == L'n' || c == L's' || c == L'e' || c == L'w'; });
        u = kDegMinSec;
    }

    // Quadrant letters: N or S before E or W.
    enum { None, NE, SE, SW, NW } quadrant = None;
    {
        const std::size_t i = s.find_first_of(L"ns");
        const std::size_t j = s.find_first_of(L"ew");
        if (i != std::wstring::npos && j != std::wstring::npos && i < j) {
            const bool north = s[i] == L'n';
            const bool east = s[j] == L'e';
            quadrant = north ? (east ? NE : NW) : (east ? SE : SW);
            // The later letter goes first; erasing at i first would shift the position j.
            s.erase(j, 1);
            s.erase(i, 1);
        }
    }

    double v = 0.0;
    if (Contains(s, L'g')) {
        u = kGons;
        v = LeadingNumber(s);
    } else if (Contains(s, L'r')) {
        u = kRadians;
        v = LeadingNumber(s);
    } else if (Contains(s, L"_\u00B0")) {
        u = kDegrees;
        v = LeadingNumber(s);
    } else if (CSurveyUtilityBase::GetUnitAngBase(u) != kDegMinSec && !Contains(s, L'd')) {
        // Only the leading number counts here, and text after it is ignored. A "d" in the text
        // leads to the branch below, whatever unit is set.
        v = LeadingNumber(s);
    } else {
        // Degrees-minutes-seconds forms.
        if (Contains(s, L"dms")) {
            RemoveAll(s, L"dms");
            u = kDegMinSec;
        } else if (Contains(s, L"dm")) {
            RemoveAll(s, L"dm");
            u = kDegMin;
        } else if (Contains(s, L'd')) {
            RemoveAll(s, L"d");
            u = kDegrees;
        }
        s = Trim(s);

        // Separators become spaces, so "10-20-30" turns into three parts. A minus in front stays
        // as the sign, and any other character refuses the entry.
        for (std::size_t i = 0; i < s.size(); ++i) {
            wchar_t& c = s[i];
            if ((c == L'+' && i == 0) || c == L'\u00B0' || c == L'^' || c == L'\'' || c == L'"'
                || (c == L'-' && i > 0))
                c = L' ';
            else if (!(c == L' ' || c == L'-' || c == L'.' || IsDigit(c)))
                return false;
        }
        // The packed form needs a degrees part. Without the added zero, ".3012" would lose its
        // point and have its minutes taken for degrees.
        if (!s.empty() && s[0] == L'.')
            s.insert(0, 1, L'0');
        s = Trim(s);

        // Packed forms: 45.3012 is 45 degrees and 30.12 minutes (unit 7) or
        // 45 degrees, 30 minutes and 12 seconds (unit 8).
        const std::size_t k = s.find(L'.');
        if (k != std::wstring::npos && !Contains(s, L' ')) {
            if (u == kDegMin) {
                // The zeros make sure two full digits follow the point, so "45.3" means 30
                // minutes, not 3. "45.3012" becomes "45 30.120000", which is 45.502 degrees.
                s += L"0000";
                s[k] = L' ';
                s.insert(k + 3, 1, L'.');
            } else if (u == kDegMinSec) {
                s += L"0000";
                s[k] = L' ';
                // The rear position is filled first so that the front one does not move. "45.3012"
                // becomes "45 3012.0000" and then "45 30 12.0000", about 45.50333 degrees.
                s.insert(k + 5, 1, L'.');
                s.insert(k + 3, 1, L' ');
            }
        }

        const std::vector<std::wstring> parts = Tokens(s);
        if (parts.empty() || parts.size() > 3)
            return false;
        const double d = LeadingNumber(parts[0]);
        const double m = parts.size() > 1 ? LeadingNumber(parts[1]) : 0.0;
        const double sec = parts.size() > 2 ? LeadingNumber(parts[2]) : 0.0;
        // Minutes and seconds must push the value away from zero on the negative side. The text is
        // looked at as well because "-0 30" has degrees of -0, which is not below 0; it still has
        // to give -0.5.
        const bool negative = d < 0.0 || (d == 0.0 && !s.empty() && s[0] == L'-');
        v = d;
        if (parts.size() > 1)
            v = negative ? v - m * kMinute : v + m * kMinute;
        if (parts.size() > 2)
            v = negative ? v - sec * kSecond : v + sec * kSecond;
    }

    if (v == kUnset || !std::isfinite(v))
        return false;
    v *= sign;
    if (quadrant != None) {
        // Quadrant arithmetic is done in degrees and then turned back into u, so the conversion
        // below applies to both cases. With degrees as input, "s45e" gives 180 - 45 = 135.
        double w = 0.0;
        if (!ConvertAngle(v, u, kDegrees, &w))
            return false;
        switch (quadrant) {
        case SE: w = 180.0 - w; break;
        case SW: w = w + 180.0; break;
        case NW: w = 360.0 - w; break;
        default: break;
        }
        if (!ConvertAngle(w, kDegrees, u, &v))
            return false;
    }
    if (u != m_nAngUnitOut && !ConvertAngle(v, u, m_nAngUnitOut, &v))
        return false;
    *value = v;
    return true;
}

bool CParseEngine::ReadQuadrantDigitWord(const std::wstring& text, double* value, int* kind) const
{
    const std::wstring s = Trim(text);
    // A text such as "3." would leave just "." for the angle, which reads as 0, so it is refused
    // here.
    if (s.empty() || CountOf(s, L'.') > 1 || (s.size() == 2 && Contains(s, L'.')) || s[0] == L'-')
        return false;
    const bool allDigits = std::all_of(s.begin(), s.end(), [](wchar_t c) { return IsDigit(c) || c == L'.'; });
    if (!allDigits) {
        if (!ReadAngleWord(s, value))
            return false;
        *kind = CParseWord::KindAngle;
        return true;
    }
    const wchar_t quadrant = s[0];
    if (quadrant < L'1' || quadrant > L'4')
        return false;
    double v = 0.0;
    // The rest after the quadrant digit is an ordinary angle: with degrees in and out, "245" is
    // quadrant 2 and 45, giving 135. A lone digit leaves an empty rest, which is refused.
    if (!ReadAngleWord(s.substr(1), &v))
        return false;
    switch (quadrant) {
    case L'2': v = 180.0 - v; break;
    case L'3': v = v + 180.0; break;
    case L'4': v = 360.0 - v; break;
    default: break;
    }
    *value = v;
    *kind = CParseWord::KindQuadrantAngle;
    return true;
}

// Expects trimmed, lower-case text, since the unit words are compared in lower case; both callers
// see to that. A unit found in the text replaces the input unit, and *value is written only on
// success.
bool CParseEngine::ReadDistanceWord(const std::wstring& text, double* value) const
{
    int u = m_nLenUnitIn;
    std::wstring s = text;
    // "1.5/2" is not a fraction in inches. Refused here, it can still be split as a division and
    // give 0.75.
    if (Contains(s, L'.') && Contains(s, L'/'))
        return false;
    double sign = 1.0;
    if (!s.empty() && s[0] == L'-') {
        std::erase(s, L'-');
        sign = -1.0;
    }

    // One unit word; "5ft 6in" therefore fails.
    static const struct {
        const wchar_t* word;
        int unit;
    } kUnitWords[] = {
        {L"mm", kMillimetres}, {L"cm", kCentimetres}, {L"m", kMetres}, {L"ftus", kUsFeet},
        {L"usft", kUsFeet},    {L"ft", kIntFeet},     {L"in", kInches},
    };
    bool unitWord = false;
    // The order matters because a word is found anywhere in the text. With "m" ahead of "mm",
    // "5mm" would be read as 5 metres, and with "ft" ahead of "usft" the letters "us" would be
    // left over and refused.
    for (const auto& w : kUnitWords) {
        if (Contains(s, w.word)) {
            RemoveAll(s, w.word);
            u = w.unit;
            unitWord = true;
            break;
        }
    }
    if (!unitWord) {
        if (Contains(s, L'"') && !Contains(s, L'\'')) {
            std::erase(s, L'"');
            u = kInches;
        } else if (Contains(s, L'\'') || Contains(s, L' ')) {
            // A foot mark or a space means feet and inches, even when the unit set is metric: with
            // metres set, "5 6" is 5.5 international feet. The other foot units are kept as they
            // are.
            if (u != kIntFeetInches && u != kUsFeet && u != kUsFeetInches)
                u = kIntFeet;
        }
    }

    for (std::size_t i = 0; i < s.size(); ++i) {
        wchar_t& c = s[i];
        if ((c == L'+' && i == 0) || c == L'\'' || c == L'"' || c == L'/')
            c = L' ';
        else if (!(c == L' ' || c == L'.' || IsDigit(c)))
            return false;
    }

    double v = 0.0;
    if (u == kIntFeet || u == kIntFeetInches || u == kUsFeet || u == kUsFeetInches) {
        const std::vector<std::wstring> t = Tokens(s);
        std::vector<double> n;
        for (const auto& token : t)
            n.push_back(LeadingNumber(token));
        // The number of parts gives the form: feet; feet and inches; feet and a fraction of an
        // inch; feet, inches and a fraction. "5 6 1/2" has four parts and gives 5 + 6.5 / 12,
        // about 5.5417.
        switch (n.size()) {
        case 1: v = n[0]; break;
        case 2: v = n[0] + n[1] * kInch; break;
        case 3: v = n[0] + (n[1] / n[2]) * kInch; break;
        case 4: v = n[0] + (n[1] + n[2] / n[3]) * kInch; break;
        default: return false;
        }
    } else if (u == kInches) {
        const std::vector<std::wstring> t = Tokens(s);
        std::vector<double> n;
        for (const auto& token : t)
            n.push_back(LeadingNumber(token));
        // The same idea in inches: "6 1/2" has three parts and gives 6.5, and "1/2" has two and
        // gives 0.5.
        switch (n.size()) {
        case 1: v = n[0]; break;
        case 2: v = n[0] / n[1]; break;
        case 3: v = n[0] + n[1] / n[2]; break;
        default: return false;
        }
    } else {
        // One number: "10/4" is a division for the arithmetic split, not 10.
        if (Tokens(s).size() != 1)
            return false;
        v = LeadingNumber(s);
    }

    // A fraction over zero gives no value, and no entry reads as the unset value.
    if (v == kUnset || !std::isfinite(v))
        return false;
    v *= sign;
    // The minus was taken off at the start, so "-99999999" passes the check above and meets the
    // unset value only now that the sign is back.
    if (v == kUnset)
        return false;
    if (u != m_nLenUnitOut && !ConvertLength(v, u, m_nLenUnitOut, &v))
        return false;
    *value = v;
    return true;
}

// A second "." is refused, which leaves entries with ".." to the splitting in BuildChains.
bool CParseEngine::ReadDistanceWordPlus(const std::wstring& text, double* value) const
{
    if (text.empty() || CountOf(text, L'.') > 1)
        return false;
    std::wstring s = Trim(Lower(text));
    if (!s.empty() && s[0] == L'+')
        std::erase(s, L'+');
    return ReadDistanceWord(s, value);
}

// The plus of a station is simply taken out, so "12+34.5" is read as 1234.5. A second plus, a plus
// at the end, or a decimal point ahead of the plus is refused.
bool CParseEngine::ReadStationWord(const std::wstring& text, double* value) const
{
    if (text.empty() || CountOf(text, L'.') > 1)
        return false;
    std::wstring s = Trim(Lower(text));
    const std::size_t plus = s.find(L'+');
    if (plus != std::wstring::npos) {
        if (s.find(L'+', plus + 1) != std::wstring::npos || plus + 1 == s.size())
            return false;
        const std::size_t dot = s.find(L'.');
        if (dot != std::wstring::npos && dot < plus)
            return false;
        s.erase(plus, 1);
    }
    return ReadDistanceWord(s, value);
}

// Builds the same pattern string as IsComplete and picks the matching calculation; separators sit
// between the points and are skipped. *value is written only on success.
bool CParseEngine::EvaluateChain(const CParseChain& chain, double* value) const
{
    std::wstring pattern;
    for (std::size_t i = 0; i < chain.GetCount(); ++i)
        pattern += PatternLetter(*chain.GetAt(i));
    auto word = [&chain](std::size_t i) { return chain.GetAt(i); };

    bool ok = true;
    double v = 0.0;
    if (pattern == L"N") {
        v = word(0)->m_dValue;
    } else if (pattern == L"NON") {
        v = Apply(word(0)->m_dValue, word(1)->m_nKind, word(2)->m_dValue);
    } else if (pattern == L"PSP") {
        // ReadWord makes a point word only from a point it has found, and PairValue uses the
        // pointers without testing them.
        v = PairValue(word(0)->m_pPoint, word(2)->m_pPoint, &ok);
    } else if (pattern == L"NOPSP") {
        v = Apply(word(0)->m_dValue, word(1)->m_nKind, PairValue(word(2)->m_pPoint, word(4)->m_pPoint, &ok));
    } else if (pattern == L"PSPON") {
        v = Apply(PairValue(word(0)->m_pPoint, word(2)->m_pPoint, &ok), word(3)->m_nKind, word(4)->m_dValue);
    } else if (pattern == L"PSPSP") {
        v = TripleValue(word(0)->m_pPoint, word(2)->m_pPoint, word(4)->m_pPoint, &ok);
    } else if (pattern == L"PSPSPON") {
        v = Apply(TripleValue(word(0)->m_pPoint, word(2)->m_pPoint, word(4)->m_pPoint, &ok), word(5)->m_nKind,
                  word(6)->m_dValue);
    } else if (pattern == L"NOPSPSP") {
        v = Apply(word(0)->m_dValue, word(1)->m_nKind,
                  TripleValue(word(2)->m_pPoint, word(4)->m_pPoint, word(6)->m_pPoint, &ok));
    } else if (pattern == L"PSPOPSP") {
        const double a = PairValue(word(0)->m_pPoint, word(2)->m_pPoint, &ok);
        // PairValue sets ok to false but never back to true, so a failure in the first pair is
        // still seen after the second.
        const double b = PairValue(word(4)->m_pPoint, word(6)->m_pPoint, &ok);
        v = Apply(a, word(3)->m_nKind, b);
    } else {
        return false;
    }
    // Division by zero and values from points without coordinates give no
    // value rather than an infinity or a number built on the unset value.
    if (!ok || !std::isfinite(v) || v == kUnset)
        return false;
    *value = v;
    return true;
}

// Direction from a to b in degrees after the direction convention, or the
// distance between them in the coordinate unit, by the evaluation type. A
// point without coordinates gives no value (*ok becomes false).
double CParseEngine::PairValue(const CgPoint* a, const CgPoint* b, bool* ok) const
{
    // The evaluation type decides whether a pair means a direction or a length, so the same words
    // "1..2" serve both entry points.
    if (m_nType == TypeDirection || m_nType == TypeQuadrantDirection) {
        const double azimuth = a->Direction(b);
        CSurveyUtility* util = Util();
        if (azimuth == kUnset || !util) {
            *ok = false;
            return 0.0;
        }
        return util->ApplyDirectionConvention(azimuth);
    }
    const double distance = a->Distance(b, 0);
    if (distance == kUnset) {
        *ok = false;
        return 0.0;
    }
    return distance;
}

// The angle at b turned clockwise from a to c, in [0, 360), or the length of
// the two legs a-b and b-c.
double CParseEngine::TripleValue(const CgPoint* a, const CgPoint* b, const CgPoint* c, bool* ok) const
{
    if (m_nType == TypeDirection || m_nType == TypeQuadrantDirection) {
        const double w = PairValue(b, a, ok);
        const double x = PairValue(b, c, ok);
        if (!*ok)
            return 0.0;
        // Both directions start at b. If the one to a is 350 and the one to c is 20, the turn
        // passes zero: 20 - (350 - 360) = 30. With 90 and 200 it is simply 110.
        return w <= x ? x - w : x - (w - 360.0);
    }
    const double first = PairValue(a, b, ok);
    const double second = PairValue(b, c, ok);
    return *ok ? first + second : 0.0;
}

// Relies on the type stored by Evaluate. The quadrant text is a format that takes the entry as its
// argument, while the other texts simply have the entry appended, so they cannot be swapped
// without changing this code.
CString CParseEngine::FailureMessage(const CString& text) const
{
    switch (m_nType) {
    case TypeQuadrantDirection:
        return CString(vl::fmt::Format(vl::res::LoadText(IDS_PARSE_QUADRANT_FAILED).c_str(), text).c_str());
    case TypeStation:
        return CString(vl::res::LoadText(IDS_PARSE_STATION_FAILED).c_str()) + text;
    default:
        return CString(vl::res::LoadText(IDS_PARSE_VALUE_FAILED).c_str()) + text;
    }
}
