// Ini-file engine. It keeps one in-memory set of groups for one named file at
// a time: "[GROUP]" header lines, each followed by "Key=Value" lines. A user
// names the file, opens it, reads all groups or writes them, then frees the
// groups and closes the file before the next user starts. Used only from the
// user-interface thread.
//
// Reading: the file is a text file in UTF-8 or, with its byte-order mark,
// UTF-16LE; lines may end in LF or CRLF (no value ever keeps a "\r"). Group
// and key names match without regard to ASCII letter case; the first of two
// equal keys in a group counts. Lines that are blank, start with ';' or '#',
// or hold no '=' are skipped. A value is everything after the first '=' up to
// the end of the line, as written; a zero character ends the line.
//
// Absent results by kind: text empty, bool -1, int 0 (found flag 0), long -1,
// real the unset value -99999999.0. A value that does not read as its kind
// (an empty text, "abc" for an int, "1,5" for a real) counts as absent, so
// the caller keeps what it holds.
//
// Writing: groups and keys in the order they were first set, UTF-8 with a
// byte-order mark, CRLF line ends, a blank line between groups; bools as 0
// or 1, integers in decimal, reals in the shortest form that reads back
// exactly (always with a decimal point), all in the C locale whatever the
// process locale. The file is replaced as a whole: the text goes to a
// temporary file in the same folder, which is then renamed over the old file,
// so a crash during the write leaves the old file intact.
#pragma once

#include "WinString.h"
#include "WinTypes.h"

// Value read for an absent real key.
constexpr double CONFIG_UNSET_DOUBLE = -99999999.0;

// Names the file (device path) for the following calls.
void config_setIniFileName(LPCTSTR path);

// 1 when the named file exists and is open for reading, else 0.
int config_openIniFile();

// Reads every group of the open file into memory (added to what is there);
// 1 when the whole file was read, 0 when no file is open or it cannot be read.
int config_loadAllGroups();

// 1 when the group (or the key in it) is in memory, else 0.
int config_hasGroup(LPCTSTR group);
int config_hasItem(LPCTSTR group, LPCTSTR key);

// Lines of the last file loaded that could not be read: text that is not a
// blank line, a comment, a group header or a "Key=Value" inside a group, or
// a line holding a zero character. A file written by this engine has none; a
// file cut short or overwritten with other bytes has some.
int config_unreadableLines();

// The system's error number of the last failed write (open or replace), so
// that the caller can say why (ENOSPC, EACCES, EROFS); 0 when none failed.
int config_lastWriteError();

CString config_getItemValue(LPCTSTR group, LPCTSTR key);
int config_getItemBoolValue(LPCTSTR group, LPCTSTR key);
int config_getItemIntValue(LPCTSTR group, LPCTSTR key, int* found = nullptr);
LONG config_getItemLongValue(LPCTSTR group, LPCTSTR key);
double config_getItemDblValue(LPCTSTR group, LPCTSTR key);

// Put a key into a group in memory, making the group when it is new; a key
// that is there already takes the new value in its place. Line breaks in a
// text value would split the line, so they are stored as blanks.
void config_setItemValue(LPCTSTR group, LPCTSTR key, LPCTSTR value);
void config_setItemBoolValue(LPCTSTR group, LPCTSTR key, int value);
void config_setItemIntValue(LPCTSTR group, LPCTSTR key, int value);
void config_setItemLongValue(LPCTSTR group, LPCTSTR key, LONG value);
void config_setItemDblValue(LPCTSTR group, LPCTSTR key, double value);

// Prepares writing the named file; 1 when a file is named. Nothing is made
// on the disk until the groups are written.
int config_openIniFileForWrite();

// Writes all groups in memory and replaces the named file with them (a
// temporary file beside it renamed over it); 1 when the file was replaced or
// already held exactly these bytes (it is then left as it is, and no
// temporary file is made), 0 when anything failed (the old file then stays).
int config_wrtAllGroupsToIniFile();

// Drops the groups in memory.
void config_freeAll();

// Closes the open file (a write that was not completed is discarded).
void config_closeFile();
