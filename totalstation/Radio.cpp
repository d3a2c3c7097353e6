/*
 * Decides how the instrument is reached and opens the long-range radio link when that is the
 * choice. CRadio settles the link type, then has the driver's long-range radio either reopen the
 * known connection or search, pair and test a new one. That radio owns the descriptor it opens
 * until a successful test hands it to the caller; -1 marks that it holds none. Cancelling in the
 * progress window ends the attempt with 0 and sets no error text of its own.
 */
#include "Radio.h"

#include "LRBTConfig.h"
#include "LinkClock.h"
#include "ProgressWnd.h"
#include "T2.h"
#include "T2Host.h"

#include <poll.h>
#include <unistd.h>

#include <list>
#include <string>

namespace {
// Models that may reach their instrument over the long-range radio.
bool IsLongRangeModel(std::uint32_t id)
{
    switch (id) {
    case 0x00010001: case 0x00010020: case 0x00010080: case 0x00010100: case 0x00010400:
    case 0x10000002: case 0x10000008: case 0x10000020: case 0x10000040:
        return true;
    default:
        return false;
    }
}

CString Text(unsigned id)
{
    return GetT2Host()->LoadText(id);
}

// Steps and pumps the window with a text; true when the user cancelled.
bool StepCancelled(CProgressWnd* progress, unsigned textId)
{
    // Without a window the step is skipped and counts as not cancelled. Otherwise messages are
    // pumped before the flag is read, so that a click already waiting is noticed.
    if (!progress)
        return false;
    progress->SetText(static_cast<LPCTSTR>(Text(textId)));
    progress->StepIt();
    progress->PeekAndPump();
    return progress->Cancelled() != FALSE;
}

void SleepMs(unsigned ms)
{
    vl::links::RealClock()->SleepUnlessStopped(ms, nullptr);
}
} // namespace

int CRadio::GetLinkType()
{
    // The automatic choice is worked out on each call and not stored, so it follows a change of
    // model. The fallbacks below do overwrite Kind, and a profile saved afterwards stores the
    // cable.
    if (Kind == KindAutomatic) {
        const std::uint32_t id = m_Driver ? m_Driver->GetModelRecord().ModelId : kNoModelId;
        return IsLongRangeModel(id) ? KindLongRange : KindCable;
    }
    if (Kind > KindLongRange || Kind == KindCtr16) {
        Kind = KindCable;
        return KindCable;
    }
    if (Kind == KindPs236) {
        CRadio_PS236EXT* ps236 = m_Driver ? m_Driver->GetPs236Radio() : nullptr;
        if (ps236 && ps236->IsAvailable())
            return KindPs236;
        Kind = KindCable;
        return KindCable;
    }
    return Kind;
}

// GetLinkType is called for its side effect: a kind that cannot be used is turned into the cable
// here.
int CRadio::Prepare()
{
    (void)GetLinkType();
    return 1;
}

int CRadio::OpenLongRangeLink(int* handle, CProgressWnd* progress, CString* error)
{
    // Another link type counts as success, with the handle left untouched.
    if (GetLinkType() != KindLongRange)
        return 1;
    constexpr unsigned kOpeningText = 16305;
    if (StepCancelled(progress, kOpeningText))
        return 0;
    CRadio_LeicaLRBT* radio = m_Driver ? m_Driver->GetLongRangeRadio() : nullptr;
    if (!radio)
        return 0;
    if (m_Driver->WantsLongRangeReconnect()) {
        // The request is cleared before the attempt, so a failed reconnection is tried once and
        // then gives way to the search.
        m_Driver->SetLongRangeReconnect(0);
        if (radio->OpenAndTest(handle, error))
            return 1;
    }
    if (!radio->SearchAndPair(progress, error))
        return 0;
    return radio->OpenAndTest(handle, error);
}

CRadio_LeicaLRBT::~CRadio_LeicaLRBT()
{
    Close();
}

int CRadio_LeicaLRBT::Open(CString* error)
{
    // Releases a descriptor still held from an earlier attempt, which would otherwise be lost when
    // m_Handle is overwritten.
    Close();
    const int handle = LRBT::LRBTConfiguratorC::createPortHandle(m_Flag);
    if (handle < 0) {
        constexpr unsigned kNoHandleText = 16312;
        if (error)
            *error = Text(kNoHandleText);
        return 0;
    }
    SleepMs(OpenPauseMs);
    m_Handle = handle;
    return 1;
}

void CRadio_LeicaLRBT::Close()
{
    // This makes repeated calls harmless, and keeps the destructor away from a handle that
    // OpenAndTest has given away.
    if (m_Handle < 0)
        return;
    LRBT::LRBTConfiguratorC configurator(m_Flag);
    LRBT::LRBTConfiguratorC::closePortHandle(m_Handle, m_Flag);
    m_Handle = -1;
}

int CRadio_LeicaLRBT::TestLink(CString* error)
{
    if (m_Handle < 0)
        return 0;
    static const char kRequest[] = "%R1Q,5004:\r\n";
    // The terminating zero is not sent: the array has 13 bytes and 12 are written.
    const ssize_t written = ::write(m_Handle, kRequest, sizeof kRequest - 1);
    SleepMs(TestWaitMs);
    char buffer[64];
    ssize_t got = -1;
    pollfd p{m_Handle, POLLIN, 0};
    // The poll does not wait, so an answer has to arrive within the pause above. One received byte
    // is enough to pass; the content is not examined.
    if (written > 0 && ::poll(&p, 1, 0) > 0)
        got = ::read(m_Handle, buffer, sizeof buffer);
    if (got > 0)
        return 1;
    constexpr unsigned kNoAnswerText = 16311;
    if (error)
        *error = Text(kNoAnswerText);
    return 0;
}

int CRadio_LeicaLRBT::OpenAndTest(int* handle, CString* error)
{
    if (!Open(error)) {
        Close();
        return 0;
    }
    // The port takes the handle over when the test succeeds; until then the
    // radio keeps it and closes it with the radios.
    const int result = TestLink(error);
    if (result && handle) {
        *handle = m_Handle;
        // Ownership has moved to the caller. Keeping the value would let the next Close shut the
        // port's descriptor.
        m_Handle = -1;
    }
    return result;
}

int CRadio_LeicaLRBT::SearchAndPair(CProgressWnd* progress, CString* error)
{
    Close();
    LRBT::LRBTConfiguratorC configurator(m_Flag);
    SleepMs(OpenPauseMs);
    constexpr unsigned kSearchingText = 16306, kPairingText = 16307, kSearchFailedText = 16313,
                       kPairFailedText = 16308, kDataModeText = 16309, kListTitle = 15529;
    if (StepCancelled(progress, kSearchingText))
        return 0;
    std::list<std::string> found;
    // The outcome is kept in a variable so that the switch back to data mode runs after a failed
    // search too, before the function returns.
    const bool searched = configurator.searchDevices(found);
    (void)configurator.switchToDataMode();
    if (!searched) {
        if (error)
            *error = Text(kSearchFailedText);
        return 0;
    }
    std::vector<CString> names;
    for (const std::string& name : found)
        names.push_back(CString(name.c_str()));
    const int picked = GetT2Host()->ChooseFromList(Text(kListTitle), names);
    // The names were copied in the order found, so one index serves both lists: 2 selects the
    // third device in each.
    if (picked < 0 || picked >= static_cast<int>(names.size())) {
        // Picking nothing ends the connection attempt quietly.
        if (error)
            *error = CString(T2::kNoDisplayError);
        return 0;
    }
    if (StepCancelled(progress, kPairingText))
        return 0;
    std::string name = *std::next(found.begin(), picked);
    if (name.size() > 128)
        name.resize(128);
    if (!configurator.pairDevice(name)) {
        if (error)
            *error = Text(kPairFailedText) + CString(name.c_str());
        return 0;
    }
    // Here the switch must succeed, unlike the one after the search, because the link is tested
    // next.
    if (!configurator.switchToDataMode()) {
        if (error)
            *error = Text(kDataModeText);
        return 0;
    }
    return 1;
}

void CRadio_CTR16Cap::Close()
{
    // Zero is a valid descriptor, hence the comparison with 0 included.
    if (m_Handle >= 0)
        ::close(m_Handle);
    m_Handle = -1;
}

void CRadio_PS236EXT::Close()
{
    if (m_Handle >= 0)
        ::close(m_Handle);
    // Clearing the handle stops a second Close from closing a descriptor number the system has
    // since reused.
    m_Handle = -1;
}
