// Target search, EDM and measuring modes, ATR, lock and targets.
#include "T2.h"

#include "T2Host.h"

int T2::SearchTarget(int lockFirst, CProgressWnd* progress, int* cancelledOut, CString* errorTextOut, int direction)
{
    (void)lockFirst;
    (void)progress;
    (void)errorTextOut;
    (void)direction;
    if (cancelledOut)
        *cancelledOut = 0;
    return 0;
}

int T2::SendEdmMode()
{
    return 0;
}

int T2::ApplyEdmMode(CProgressWnd* progress)
{
    (void)progress;
    return 0;
}

int T2::IsReflectorlessEdmMode(int index)
{
    (void)index;
    return 0;
}

void T2::ShowEdmModeMenu(int offerPrism, int offerReflectorless)
{
    (void)offerPrism;
    (void)offerReflectorless;
}

int T2::SendPrismConstant(int onRequest, CProgressWnd* progress)
{
    (void)onRequest;
    (void)progress;
    return 0;
}

double T2::GetPrismOffset(int kind)
{
    (void)kind;
    return 0.0;
}

int T2::SetInstrumentMeasureMode(int mode, CProgressWnd* progress)
{
    (void)progress;
    return MeasureModeState.exchange(mode);
}

void T2::SetAutoLocationBusy(int value)
{
    AutoLocationBusy = value;
}

void T2::SetAtr(int on, CProgressWnd* progress)
{
    (void)progress;
    AtrOn = on ? 1 : 0;
}

int T2::SetLock(int on, CProgressWnd* progress)
{
    (void)progress;
    LockRequested = on ? 1 : 0;
    return 0;
}

int T2::LockOn(CProgressWnd* progress)
{
    (void)progress;
    return 0;
}

int T2::PollLockStatus()
{
    return Model.LockStatusCommand.Length > 0 ? SendSlot(Model.LockStatusCommand) : 0;
}

int T2::StopSearch()
{
    return 0;
}

int T2::ApplyTarget(int kind, int apply, CProgressWnd* progress)
{
    (void)apply;
    (void)progress;
    CurrentTargetKind = kind;
    return 1;
}

void T2::SetTargetHeight(double metres, int kind)
{
    if (kind == 4)
        TraverseHeight = metres;
}

double T2::GetTargetHeight(int kind)
{
    return kind == 4 ? TraverseHeight : 0.0;
}

bool T2::IsSendableName(std::string_view name, CString* messageOut)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || byte < 0x20 || byte == 0x7F) {
            if (messageOut)
                messageOut->Format(L"The name \"%S\" holds a double quote or a control character; the instrument "
                                   L"cannot take it. Rename it and try again.",
                                   std::string(name).c_str());
            return false;
        }
    }
    return true;
}
