/*
 * Keeps a pointer to the most recently constructed HDB until that object is destroyed.
 */
#include "HDB.h"

namespace {
HDB* g_pCurrent = nullptr;
}

HDB::HDB()
{
    g_pCurrent = this;
}

HDB::~HDB()
{
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
}

int HDB::Init()
{
    m_Initialised = 1;
    return 1;
}

HDB* HDB::GetHDB()
{
    return g_pCurrent;
}
