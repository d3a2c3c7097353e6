// The profile list as the instrument dialog works on it: the profiles of one
// instrument kind in list order, their selection, a new profile copied from
// the active settings, and deleting one.
#include "GPSConfig.h"

namespace {

int SlotOfKind(int kind)
{
    switch (kind) {
    case 4:
        return 0;
    case 16:
        return 1;
    case 32:
        return 2;
    default:
        return -1;
    }
}

// The index in the whole list of the profile at a position of a kind's
// list; -1 when there is none.
template <class Profiles>
int ListIndexAt(const Profiles& profiles, int kind, int position)
{
    int count = 0;
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (profiles[i].profile.Mode != kind)
            continue;
        if (count++ == position)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

int CGPSConfig::FillProfileList(int kind, std::vector<CString>* names)
{
    if (names)
        names->clear();
    const int slot = SlotOfKind(kind);
    if (slot < 0)
        return -1;
    int count = 0;
    int selected = -1;
    for (size_t i = 0; i < m_Profiles.size(); ++i) {
        if (m_Profiles[i].profile.Mode != kind)
            continue;
        if (names)
            names->push_back(m_Profiles[i].profile.Description);
        if (static_cast<int>(i) == m_SelectedIndex[slot])
            selected = count;
        ++count;
    }
    if (count == 0)
        return -1;
    if (selected < 0)
        selected = 0;
    SelectProfileAt(kind, selected);
    return selected;
}

void CGPSConfig::SelectProfileAt(int kind, int position)
{
    const int slot = SlotOfKind(kind);
    const int index = slot < 0 || position < 0 ? -1 : ListIndexAt(m_Profiles, kind, position);
    if (index < 0)
        return;
    m_SelectedIndex[slot] = index;
    SelectProfile(kind, m_Profiles[static_cast<size_t>(index)].profile.Description, nullptr);
    ActivateSelectedProfile(kind);
}

int CGPSConfig::AddProfile(int kind, LPCTSTR name)
{
    if (SlotOfKind(kind) < 0 || !name || !*name)
        return -1;
    LoadedProfile added;
    added.profile = m_ActiveProfile;
    added.profile.Description = name;
    added.profile.Mode = kind;
    added.sounder = m_ActiveSounder;
    m_Profiles.push_back(added);
    int position = -1;
    for (const LoadedProfile& p : m_Profiles)
        if (p.profile.Mode == kind)
            ++position;
    SelectProfileAt(kind, position);
    return position;
}

int CGPSConfig::DeleteProfileAt(int kind, int position)
{
    const int slot = SlotOfKind(kind);
    const int index = slot < 0 || position < 0 ? -1 : ListIndexAt(m_Profiles, kind, position);
    if (index < 0)
        return 0;
    m_Profiles.erase(m_Profiles.begin() + index);
    // The selections of every kind point into the list: those after the
    // deleted entry move up by one.
    for (int& selected : m_SelectedIndex)
        if (selected > index)
            --selected;
    if (m_ActiveIndex > index)
        --m_ActiveIndex;
    else if (m_ActiveIndex == index)
        m_ActiveIndex = -1;
    m_SelectedIndex[slot] = -1;
    SelectProfileAt(kind, position > 0 ? position - 1 : 0);
    return 1;
}
