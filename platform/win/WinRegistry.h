// The registry: a key/value store with Windows names and meanings, kept in
// the text file "\Windows\Registry.txt" under the device root.
//
// Keys are paths of names separated by backslashes ("SOFTWARE\Tessarine
// Software, Inc.\Veltrano", "System\GWE") under the predefined roots; key and
// value names compare without regard to letter case and keep the case they
// were created with. Empty path components are ignored. Functions return
// LONG error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA, ...).
// The access mask and the options are accepted and not enforced, as on the
// handheld; RegDeleteKey removes the key with everything below it, as the
// handheld's registry did.
//
// The store is read from its file on first use and whenever the device root
// changes, and the whole file is rewritten after every change: written to a
// temporary file in the same folder, flushed to disk and renamed over the old
// one, so a crash leaves either the old or the new registry, never a broken
// one. When the file cannot be written the change stays in memory and the
// call returns ERROR_WRITE_FAULT. All calls are safe from any thread.
//
// File format (UTF-8, one item per line, blank lines and lines starting with
// '#' or ';' ignored, keys and values sorted by name):
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Tessarine Software, Inc.\Veltrano]
//   "InstallLoc"=sz:"\\"
//   "Count"=dword:0000002a
//   "Blob"=hex:00,ff,10
//   "List"=hex(7):61,00,00,00,00,00,00,00
//   ""=sz:"the key's default value"
//
// A key line holds the full path in brackets; every key is written, empty ones
// too. In key names, '%' and characters that could break a line are written as
// %{hex code}. A value line is the quoted name, '=' and the data: sz:"text"
// for REG_SZ data that is a wide string with its terminating zero (the text
// is written without the terminator), dword:8 hex digits for 4-byte REG_DWORD
// data, hex: for REG_BINARY and hex(type): for anything else (bytes as stored).
// In quoted text, \\ \" \n \r \t stand for themselves and \u{hex code} for any
// other control character, line or paragraph separator, byte-order mark, lone
// surrogate or value beyond U+10FFFF. REG_SZ data is wide text in this
// platform's wchar_t (4 bytes per character), counted in bytes with its
// terminating zero.
#pragma once

#include "WinTypes.h"

#include <string>
#include <string_view>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;

#define HKEY_CLASSES_ROOT ((HKEY)(std::uintptr_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(std::uintptr_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(std::uintptr_t)0x80000002u)
#define HKEY_USERS ((HKEY)(std::uintptr_t)0x80000003u)

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_OPTION_VOLATILE = 1;

inline constexpr DWORD KEY_QUERY_VALUE = 0x0001;
inline constexpr DWORD KEY_SET_VALUE = 0x0002;
inline constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr DWORD KEY_NOTIFY = 0x0010;
inline constexpr DWORD KEY_READ = 0x20019;
inline constexpr DWORD KEY_WRITE = 0x20006;
inline constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

// Error codes of this module not (yet) in WinTypes.h.
enum : DWORD {
    ERROR_NO_MORE_ITEMS = 259,
    ERROR_KEY_DELETED = 1018,
};

// Opens the key, creating it (and missing parents) when absent. *disposition
// (optional) tells REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
LONG RegCreateKeyEx(HKEY key, LPCTSTR subKey, DWORD reserved, LPTSTR keyClass, DWORD options, DWORD access,
                    void* security, HKEY* result, DWORD* disposition);
// ERROR_FILE_NOT_FOUND when the key does not exist.
LONG RegOpenKeyEx(HKEY key, LPCTSTR subKey, DWORD options, DWORD access, HKEY* result);
LONG RegCloseKey(HKEY key);

// A null or empty name is the key's default value.
LONG RegSetValueEx(HKEY key, LPCTSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// *size is the buffer's size in bytes on the way in and the data's size on the
// way out. Null data asks for the size only; a short buffer gives
// ERROR_MORE_DATA with *size set to the size needed. ERROR_FILE_NOT_FOUND when
// the value does not exist.
LONG RegQueryValueEx(HKEY key, LPCTSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegDeleteValue(HKEY key, LPCTSTR name);
LONG RegDeleteKey(HKEY key, LPCTSTR subKey);
// Every change is already on disk; this only checks the handle.
LONG RegFlushKey(HKEY key);

// Enumerate sub-keys and values in name order. *nameLength is the buffer's
// size in characters (with the terminating zero) on the way in and the name's
// length (without it) on the way out; ERROR_MORE_DATA when it does not fit,
// ERROR_NO_MORE_ITEMS past the end.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPTSTR name, DWORD* nameLength, DWORD* reserved, LPTSTR keyClass,
                  DWORD* classLength, FILETIME* lastWrite);
LONG RegEnumValue(HKEY key, DWORD index, LPTSTR name, DWORD* nameLength, DWORD* reserved, DWORD* type,
                  BYTE* data, DWORD* size);

namespace vl::reg {

// Reads a REG_SZ (or REG_EXPAND_SZ) value, without its terminating zero.
bool GetString(HKEY root, LPCTSTR key, LPCTSTR name, std::wstring& out);
// Writes a REG_SZ value, creating the key when needed.
bool SetString(HKEY root, LPCTSTR key, LPCTSTR name, std::wstring_view value);
// Reads a 4-byte REG_DWORD value.
bool GetDword(HKEY root, LPCTSTR key, LPCTSTR name, DWORD& out);
bool SetDword(HKEY root, LPCTSTR key, LPCTSTR name, DWORD value);

// Forgets the in-memory copy; the next call reads the file again, as a
// restarted program would.
void ReloadForTests();

// Host path of the registry file under the current device root.
std::string FilePath();

} // namespace vl::reg
