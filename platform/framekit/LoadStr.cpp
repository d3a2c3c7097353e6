/*
 * The text is looked up once, at construction, and then held as a CString.
 */
#include "LoadStr.h"

#include "ResourceLibrary.h"

CLoadStr::CLoadStr(UINT id) : CString(vl::res::LoadText(id))
{
}
