// The program's answers to the raw file object: the open project's name and
// point store and the program's text encoding. Instrument, GNSS and
// localisation values are not given yet (their subsystems answer "none").
#pragma once

class CRawServices;

// The one provider of the run (made on first use).
CRawServices* GetAppRawServices();
