// The point collection and its point database.
#include "CgPointsVL.h"

#include "CgPointDB.h"
#include "LoadStr.h"
#include "ProgressWnd.h"
#include "Prompt.h"
#include "WinSystem.h"

CgPointsVL::CgPointsVL(LXDocVL* /*parent*/, Code4* codebase) : m_pDB(std::make_unique<CCgPointDB>(codebase))
{
}

CgPointsVL::~CgPointsVL() = default;

CgPoint* CgPointsVL::AddPoint(std::unique_ptr<CgPoint> point)
{
    if (!point)
        return nullptr;
    const CString name = point->getName();
    auto& slot = m_points[std::wstring(name.GetString(), static_cast<std::size_t>(name.GetLength()))];
    slot = std::move(point);
    return slot.get();
}

CgPoint* CgPointsVL::FindByName(LPCTSTR name) const
{
    if (!name)
        return nullptr;
    const auto it = m_points.find(name);
    return it == m_points.end() ? nullptr : it->second.get();
}

CgPoint* CgPointsVL::FindPoint(const Pnt& pnt) const
{
    const CString id = pnt.GetIdTxt();
    return FindByName(id.GetString());
}

int CgPointsVL::OpenDatabase(LPCTSTR path)
{
    m_strDBPath = path ? path : _T("");
    m_bDatabaseBacked = 1;

    m_pDB->DBClose();
    int kind = -1;
    CString message;
    int open = m_pDB->DBOpen(m_strDBPath, &kind, &message);
    if (!open) {
        if (kind == CCgPointDB::DB_OLD_VERSION || kind == CCgPointDB::DB_OLD_LAYOUT) {
            m_pDB->DBClose();
            const int upgraded = m_pDB->DBUpgrade(m_strDBPath);
            m_pDB->DBClose();
            if (upgraded == 1)
                open = m_pDB->DBOpen(m_strDBPath, &kind, &message);
            else
                message = m_pDB->GetErrorText();
        } else if (m_pDB->DBCreate(m_strDBPath) == 1) {
            m_pDB->DBClose();
            open = m_pDB->DBOpen(m_strDBPath, &kind, &message);
        } else if (message.IsEmpty()) {
            // A damaged file keeps the open's reason; a missing one that
            // could not be made says why creating failed.
            message = m_pDB->GetErrorText();
        }
    }

    if (open) {
        MEMORYSTATUS status;
        GlobalMemoryStatus(&status);
        const unsigned long long needed = static_cast<unsigned long long>(m_pDB->RecCount()) * kBytesPerPoint;
        if (static_cast<unsigned long long>(status.dwAvailPhys) < needed) {
            m_pDB->DBClose();
            open = 0;
            message = CLoadStr(IDS_DB_LOW_MEMORY);
        }
    }

    m_nOpen = open ? 1 : 0;
    if (!m_nOpen) {
        if (message.IsEmpty())
            message = CLoadStr(IDS_DB_OPEN_FAILED);
        CPrompt prompt(IDS_DB_TITLE, nullptr, 4, 0);
        prompt.ShowSingleButton(message, CString(), _T(""), IDI_BUTTON, IDI_BUTTON_DISABLED);
    }
    return m_nOpen;
}

void CgPointsVL::CloseDatabase()
{
    m_pDB->DBClose();
    m_nOpen = 0;
}

int CgPointsVL::LoadPoints()
{
    if (!m_bDatabaseBacked || !m_nOpen || !m_pDB->IsOpen())
        return 0;
    const long count = m_pDB->RecCount();
    if (count == 0)
        return 1;

    CProgressWnd progress(nullptr, CLoadStr(IDS_LOAD_TITLE), FALSE, FALSE);
    progress.SetRange(0, 100, 5);
    progress.SetText(static_cast<LPCTSTR>(CLoadStr(IDS_LOAD_TEXT)), static_cast<int>(count));
    progress.PeekAndPump();

    long loaded = 0;
    long lastStep = 0;
    int result = 1;
    for (int more = m_pDB->RecFirst(); more; more = m_pDB->RecNext()) {
        std::unique_ptr<CgPoint> point;
        try {
            point = std::make_unique<CgPoint>();
        } catch (const std::bad_alloc&) {
            result = 0;
            break;
        }
        if (!m_pDB->RecGet(*point)) {
            result = 0;
            break;
        }
        AddPoint(std::move(point));
        ++loaded;
        const long percent = loaded * 100 / count;
        if (percent - lastStep >= 5) {
            lastStep = percent;
            progress.StepIt();
            progress.PeekAndPump();
        }
    }
    progress.Hide();
    progress.DestroyWindow();
    return result;
}
