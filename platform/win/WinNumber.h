// Number parsing in the C locale: '.' is the decimal point whatever locale
// the process runs under, so "1,5" reads as 1 everywhere, as on the device.
//
// The Microsoft-named functions behave as the Microsoft runtime's do: leading
// white space, an optional sign, then as much of a number as there is; no
// number gives 0; a null pointer gives 0. Integers saturate on overflow (errno
// is set to ERANGE): _wtoi and _wtol to the 32-bit range (long is 32 bits on
// the device), _wtoi64 to the 64-bit range. Floating-point text follows
// strtod: decimal with optional exponent, hexadecimal ("0x1p3"), "inf" and
// "nan".
#pragma once

#include <cstddef>
#include <string_view>

namespace vl::num {

// Reads a floating-point number from the start of text (after white space).
// Returns false, with out = 0 and *consumed = 0, when no number is there. On
// overflow out is +-HUGE_VAL and the result is still true (as wcstod).
// consumed receives the characters read, leading white space included.
bool ParseDouble(std::wstring_view text, double& out, std::size_t* consumed = nullptr);
bool ParseDouble(const wchar_t* text, double& out, std::size_t* consumed = nullptr);
bool ParseDouble(std::string_view text, double& out, std::size_t* consumed = nullptr);

// Reads an integer in the given base (0: "0x" means 16, a leading "0" means
// 8, else 10; 16 also accepts a "0x" prefix). The value saturates at the
// range of out on overflow (still true).
bool ParseInt(std::wstring_view text, long long& out, std::size_t* consumed = nullptr, int base = 10);
bool ParseInt(std::wstring_view text, int& out, std::size_t* consumed = nullptr, int base = 10);
bool ParseInt(const wchar_t* text, long long& out, std::size_t* consumed = nullptr, int base = 10);
bool ParseInt(const wchar_t* text, int& out, std::size_t* consumed = nullptr, int base = 10);

// atof in the C locale, for 8-bit text.
double AtofC(const char* text);

// Writes "%.Nf" of value (precision 0 to 17) in the C locale, the same
// correctly rounded digits as printf and std::to_chars, with no terminating
// zero; returns the end, or null when the text does not fit. Values whose
// digits fit in 64 bits (a coordinate, a distance, an angle) take an exact
// integer path; others go to std::to_chars.
char* FormatFixed(char* out, char* end, double value, int precision);

// A number received from outside as an int: cut toward zero, or rounded to
// the nearest (halves away from zero). False, with out left alone, when the
// result lies outside int or the number is not finite.
bool TruncateToInt(double value, int& out);
bool RoundToInt(double value, int& out);
// A wider integer as an int; false, with out left alone, outside int.
bool NarrowToInt(long long value, int& out);

} // namespace vl::num

// Microsoft runtime names (TCHAR is wchar_t).
double _wtof(const wchar_t* text);
int _wtoi(const wchar_t* text);
long _wtol(const wchar_t* text);
long long _wtoi64(const wchar_t* text);
double _tcstod(const wchar_t* text, wchar_t** end);
long _tcstol(const wchar_t* text, wchar_t** end, int base);
unsigned long _tcstoul(const wchar_t* text, wchar_t** end, int base);

inline double _tstof(const wchar_t* text) { return _wtof(text); }
inline double _ttof(const wchar_t* text) { return _wtof(text); }
inline int _ttoi(const wchar_t* text) { return _wtoi(text); }
inline int _tstoi(const wchar_t* text) { return _wtoi(text); }
inline long _ttol(const wchar_t* text) { return _wtol(text); }
inline long _tstol(const wchar_t* text) { return _wtol(text); }
inline long long _ttoi64(const wchar_t* text) { return _wtoi64(text); }
inline long long _tstoi64(const wchar_t* text) { return _wtoi64(text); }
