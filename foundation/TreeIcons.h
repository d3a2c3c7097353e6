// The icons of a tree control's image list, loaded by id from the resource
// libraries (CVLBaseApp::LoadResIcon) at 16 by 16 pixels scaled for the
// display density. A missing icon leaves a blank image, so that the image
// indexes of the icons after it hold.
#pragma once

#include "WinTypes.h"

#include <initializer_list>

class CImageList;

// Empties the list, creates it again and adds the icons in order; false when
// the list cannot be created.
bool LoadTreeIcons(CImageList& images, std::initializer_list<UINT> iconIds);
