// Stand-ins for the line staking dialog and the reference-line staking
// dialog: each tells the surveyor that the staking is not available yet.
#pragma once

class Alignment;
class FigInfo;
class StkManager;

namespace stake_standins {

enum : unsigned { IDS_NOT_AVAILABLE_TITLE = 69502, IDS_LINE_STAKING = 69503, IDS_REFLINE_STAKING = 69504 };

// Line staking of the figure: a prompt, and 0 (nothing started).
int StakeLineWithDialog(StkManager& manager, FigInfo* figure, int mode);
// Staking relative to a reference line: a prompt.
void StakeByRefLine(StkManager& manager, Alignment* alignment, FigInfo* figure);
// The one-button "not available" prompt with the text.
void TellNotAvailable(unsigned text);

} // namespace stake_standins
