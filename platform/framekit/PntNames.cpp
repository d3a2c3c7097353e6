#include "PntNames.h"

#include <string>
#include <string_view>

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring_view View(LPCTSTR s) { return s ? std::wstring_view(s) : std::wstring_view(); }

int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// Compares two runs of digits by value.
int CompareNumbers(std::wstring_view a, std::wstring_view b)
{
    const auto strip = [](std::wstring_view s) {
        std::size_t i = 0;
        while (i + 1 < s.size() && s[i] == L'0')
            ++i;
        return s.substr(i);
    };
    const std::wstring_view x = strip(a), y = strip(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return Sign(x.compare(y));
}

// The run of digits or of other characters that starts at pos; pos moves past it.
std::wstring_view NextPiece(std::wstring_view s, std::size_t& pos)
{
    const std::size_t start = pos;
    const bool digits = IsDigit(s[pos]);
    while (pos < s.size() && IsDigit(s[pos]) == digits)
        ++pos;
    return s.substr(start, pos - start);
}

std::wstring_view Trimmed(std::wstring_view s)
{
    while (!s.empty() && (s.front() == L' ' || s.front() == L'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == L' ' || s.back() == L'\t'))
        s.remove_suffix(1);
    return s;
}

// Adds amount (which may be negative) to a run of decimal digits of any
// length. False, with the digits unchanged, when the result would be negative.
bool AddToDigits(std::wstring& digits, long long amount)
{
    if (amount >= 0) {
        long long carry = amount;
        for (std::size_t i = digits.size(); i-- > 0 && carry > 0;) {
            const long long v = (digits[i] - L'0') + carry;
            digits[i] = static_cast<wchar_t>(L'0' + v % 10);
            carry = v / 10;
        }
        if (carry > 0)
            digits.insert(0, std::to_wstring(carry));
        return true;
    }
    std::wstring sub = std::to_wstring(-amount);
    if (CompareNumbers(digits, sub) < 0)
        return false;
    // digits is at least as long as sub here (its value is not smaller).
    sub.insert(0, digits.size() - sub.size(), L'0');
    int borrow = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        int v = (digits[i] - L'0') - (sub[i] - L'0') - borrow;
        borrow = v < 0 ? 1 : 0;
        if (v < 0)
            v += 10;
        digits[i] = static_cast<wchar_t>(L'0' + v);
    }
    return true;
}

} // namespace

int CPntNames::CompareNames(LPCTSTR a, LPCTSTR b)
{
    const std::wstring_view x = View(a), y = View(b);
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        const bool dx = IsDigit(x[i]), dy = IsDigit(y[j]);
        if (dx != dy)
            return dx ? -1 : 1;
        const std::wstring_view px = NextPiece(x, i), py = NextPiece(y, j);
        const int c = dx ? CompareNumbers(px, py) : vl::str::CompareNoCase(px, py);
        if (c != 0)
            return Sign(c);
    }
    // One id has pieces left: it sorts after the other.
    if (i < x.size() || j < y.size())
        return i < x.size() ? 1 : -1;
    // Every piece equal: "7" before "007", then "a" against "A" by code.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return Sign(x.compare(y));
}

int CPntNames::IsInList(LPCTSTR id, LPCTSTR low, LPCTSTR high)
{
    if (!View(low).empty() && CompareNames(id, low) < 0)
        return 0;
    if (!View(high).empty() && CompareNames(id, high) > 0)
        return 0;
    return 1;
}

int CPntNames::IsInRange(LPCTSTR id, LPCTSTR range)
{
    const std::wstring name(Trimmed(View(id)));
    const std::wstring_view text = View(range);
    if (name.empty())
        return 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(L",;", start);
        if (end == std::wstring_view::npos)
            end = text.size();
        const std::wstring_view item = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (item.empty())
            continue;
        const std::size_t dash = item.find(L'-', 1);
        if (dash == std::wstring_view::npos) {
            if (CompareNames(name.c_str(), std::wstring(item).c_str()) == 0)
                return 1;
            continue;
        }
        const std::wstring low(Trimmed(item.substr(0, dash)));
        const std::wstring high(Trimmed(item.substr(dash + 1)));
        if (IsInList(name.c_str(), low.c_str(), high.c_str()))
            return 1;
    }
    return 0;
}

int CPntNames::IncrementName(CString& id, int interval)
{
    // The result must differ from the id: a zero step counts as 1, and a
    // step that cannot be taken backwards is taken forwards.
    if (interval == 0)
        interval = 1;
    if (StepName(id, interval))
        return 1;
    return StepName(id, interval < 0 ? -interval : interval);
}

int CPntNames::StepName(CString& id, int interval)
{
    const std::wstring text = id.wstr();
    std::size_t first = text.size();
    while (first > 0 && IsDigit(text[first - 1]))
        --first;
    if (first == text.size()) {
        if (interval < 0)
            return 0;
        id = CString(text + std::to_wstring(interval));
        return 1;
    }
    std::wstring digits = text.substr(first);
    const bool keepWidth = digits.size() > 1 && digits[0] == L'0';
    const std::size_t width = digits.size();
    if (!AddToDigits(digits, interval))
        return 0;
    // Drop leading zeros, then pad back to the old width when it had them.
    std::size_t zeros = 0;
    while (zeros + 1 < digits.size() && digits[zeros] == L'0')
        ++zeros;
    digits.erase(0, zeros);
    if (keepWidth && digits.size() < width)
        digits.insert(0, width - digits.size(), L'0');
    id = CString(text.substr(0, first) + digits);
    return 1;
}
