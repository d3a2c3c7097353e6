// Stand-in: the target manager of the measurement modes, offsets and
// targets subsystem, opened from the instrument configuration sheet. Until
// that subsystem builds it, opening it shows nothing and answers that the
// targets did not change.
#pragma once

class CWnd;
class T2;

// 1 when the targets changed.
int OpenTargetManagerStandIn(T2& driver, CWnd* parent);
