#include "FileRefusal.h"

#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"

#include <string>

namespace vl::limits {

namespace {

enum : UINT {
    IDS_FILE_NOT_READ = 75100,
    IDS_FILE_TOO_LARGE = 75101,
    IDS_LINE_TOO_LONG = 75102,
    IDS_VALUE_TOO_LONG = 75103,
    IDS_TOO_MANY_ENTRIES = 75104,
};
constexpr int kPromptSound = 4;

// 65536 -> "65,536".
CString Grouped(std::size_t value)
{
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return CString(digits.c_str());
}

} // namespace

CString RefusalText(Refusal why, LPCTSTR path, std::size_t limit)
{
    UINT id = IDS_TOO_MANY_ENTRIES;
    switch (why) {
    case Refusal::FileTooLarge:
        id = IDS_FILE_TOO_LARGE;
        limit /= 1024 * 1024;
        break;
    case Refusal::LineTooLong: id = IDS_LINE_TOO_LONG; break;
    case Refusal::AttributeTooLong: id = IDS_VALUE_TOO_LONG; break;
    case Refusal::TooManyRecords:
    case Refusal::None: break;
    }
    CString text;
    text.Format(CString(CLoadStr(id)), path ? path : L"", Grouped(limit).GetString());
    return text;
}

void ShowFileNotRead(const CString& message)
{
    CPrompt prompt(CString(CLoadStr(IDS_FILE_NOT_READ)), nullptr, kPromptSound, 0);
    prompt.ShowOk(message, CString(), nullptr, CSurveyUtility::IDI_PROMPT_OK, CSurveyUtility::IDI_PROMPT_OK_DISABLED);
}

void ShowRefusal(Refusal why, LPCTSTR path, std::size_t limit)
{
    ShowFileNotRead(RefusalText(why, path, limit));
}

} // namespace vl::limits
