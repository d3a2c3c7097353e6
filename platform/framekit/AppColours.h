// Colours that framekit's drawing code and the program's controls share,
// filled once at start-up by the application (InitDisplayColours).
#pragma once

#include "WinTypes.h"

struct structAppColours {
    int m_nScheme = 0;                 // colour scheme in use (0: the system's)
    COLORREF m_crButtonFace = 0;       // background of the coloured static text
    COLORREF m_crMapMarker = 0;        // bitmap markers on the map (black on a white map)
    COLORREF m_crText = 0;
    COLORREF m_crLabelText = 0;
    COLORREF m_crValueText = 0;
    COLORREF m_crHighlight = 0;        // highlighted values
    COLORREF m_crPanel = 0;
    COLORREF m_crPanelAlt = 0;
    COLORREF m_crShadow = 0;
    COLORREF m_crLight = 0;
    COLORREF m_crReserved = 0;         // not set by the program
};
