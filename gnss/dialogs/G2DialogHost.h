// The dialogs of the GNSS manager's commands, held beside the manager: the
// measuring dialog of one command, the offset dialog, the tilt offset dialog
// that stays between commands 37 and 38, the two reference-station dialogs
// that run modeless while the station averages or broadcasts, and the
// receiver terminal the task menu opens. One host belongs to each manager:
// it is a fix sink the manager owns (Of makes and registers it on first
// use), so its dialogs go with the manager, after the driver has stopped.
//
// Threads: OnFix runs on the driver's reader thread and hands the fix to the
// measuring dialog and the averaging reference dialog while they ask for
// fixes (the manager's feed flags). The user-interface thread makes,
// replaces and deletes those dialogs under the measurement lock, which
// OnFix holds while it hands one a fix: the check and the call see one
// dialog.
#pragma once

#include "G2FixSink.h"
#include "WinTypes.h"

#include <memory>
#include <mutex>

class G2;
class G2Data;
class G2DataStatistics;
class CGPSDlgRefAuto;
class CGPSDlgRefKnown;
class CGPSDlgTerminal;
class CGPSDlgTiltOffset;
class CGPSMeasureDlg;
class CGPSOffsetDlg;

class CG2DialogHost : public G2FixSink {
public:
    explicit CG2DialogHost(G2& manager);
    ~CG2DialogHost() override;

    // The host of the manager, made and handed to the manager on first use.
    static CG2DialogHost& Of(G2& manager);
    G2& GetManager() const { return m_Manager; }

    void OnFix(const G2Data& data, int newFix, int newState) override;

    // The measuring dialog of one command: made for the command, deleted
    // after it. 1 when it measured and stored a point; the stored point's
    // id is kept on the manager (also after command 27 without a point).
    int RunMeasuringDialog(int mode);
    // The offset dialog (command 36), modal; its result.
    INT_PTR RunOffsetDialog();
    // The tilt offset dialog: with create 1 made when none is held yet,
    // then shown; with create 0 a held one is shown again.
    void ShowTiltOffsetDialog(int create);
    // A command-38 result for the held tilt offset dialog; 0 without one.
    int GiveTiltOffsetMeasurement(const G2DataStatistics& statistics, double antennaHeight);
    // 42: the known-point station; 43 and 44: the averaged station (variant
    // 0 and 1). The previous dialog of the kind is deleted, a new one shown
    // and started.
    void OpenReferenceDialog(int mode);
    // The receiver terminal, kept between openings; 1 when the user reset
    // the receiver there.
    int RunTerminalDialog();

    // True for the models whose raw logging is kept in recording tasks.
    static bool KeepsRecordingTasks(unsigned model);
    // Runs the raw-logging dialog of the manager's active model.
    static INT_PTR RunRawLoggingDialog(G2& manager);

    // The dialogs held now (null before the first command of the kind).
    CGPSDlgTiltOffset* GetTiltOffsetDialog() const { return m_pTiltOffsetDlg.get(); }
    CGPSDlgRefAuto* GetReferenceAutoDialog() const { return m_pRefAutoDlg.get(); }
    CGPSDlgRefKnown* GetReferenceKnownDialog() const { return m_pRefKnownDlg.get(); }

private:
    void OpenReferenceKnown();
    void OpenReferenceAuto(int variant);

    G2& m_Manager;
    // The measurement lock (see above).
    std::mutex m_MeasureDlgLock;
    std::unique_ptr<CGPSMeasureDlg> m_pMeasureDlg;
    std::unique_ptr<CGPSOffsetDlg> m_pOffsetDlg;
    std::unique_ptr<CGPSDlgRefKnown> m_pRefKnownDlg;
    std::unique_ptr<CGPSDlgRefAuto> m_pRefAutoDlg;
    std::unique_ptr<CGPSDlgTerminal> m_pTerminalDlg;
    std::unique_ptr<CGPSDlgTiltOffset> m_pTiltOffsetDlg;
};
