// The L-band service settings: one option tree, laid out by service kind,
// for turning the receiver's satellite-delivered correction service on or
// off, choosing its beam or satellite, its service options and the datum
// transformation from the service's frame to a regional one. Opening reads
// the receiver's settings (operation 9; a failed read ends the dialog with
// Cancel); edited values go into the driver's L-band record and the active
// profile, and OK sends them to the receiver (operation 8).
#pragma once

#include "KWDialog.h"
#include "WinString.h"

class CGPSConfig;
class COptionTree;
class COptionTreeItem;
class COptionTreeItemCheckBox;
class COptionTreeItemComboBox;
class COptionTreeItemEdit;
class COptionTreeItemStatic;
class G2DataLBandConfig;

#include <memory>

// Runs the L-band service dialog modally for a service kind (one link-mode
// bit: 0x20, 0x40, 0x200, 0x800, 0x1000, 0x8000 or 0x10000); IDOK after the
// settings were written to the receiver.
INT_PTR RunLBandDialog(CWnd* parent, int linkKind);

// The service fields of the driver's L-band record, by name (the record
// itself only fixes their types and order; the receiver drivers use the same
// places).
namespace lband_config {
CString& UserId(G2DataLBandConfig& c);
CString& ServiceStatus(G2DataLBandConfig& c);
int& Enabled(G2DataLBandConfig& c);
int& Source(G2DataLBandConfig& c);   // 0 satellite, 1 IP delivery, 2 no choice
int& ArtkEnabled(G2DataLBandConfig& c);
int& RtkFeature(G2DataLBandConfig& c);
int& RtkFeatureThirdParty(G2DataLBandConfig& c);
int& RecoveryFeature(G2DataLBandConfig& c);
int& RecoveryFom(G2DataLBandConfig& c);
int& PrimaryCasterAvailable(G2DataLBandConfig& c);
int& BackupCasterAvailable(G2DataLBandConfig& c);
double& SelectedBeam(G2DataLBandConfig& c);   // Hz, or 0 automatic, 1 user-defined; kind 0x200: a beam index
int& SelectedBeamRate(G2DataLBandConfig& c);
double& UserFrequency(G2DataLBandConfig& c);   // Hz
int& UserDataRate(G2DataLBandConfig& c);
int& AutoSeedMode(G2DataLBandConfig& c);
double& DatumOffset(G2DataLBandConfig& c, int axis);   // metres, axis 0 to 2
} // namespace lband_config

class CGPSDlgLBand : public CKWDialog {
public:
    enum : UINT { IDD = 2890, IDD_LANDSCAPE = 63897 };
    enum : int { IDC_TREE = 2578 };
    enum : int { OP_WRITE = 8, OP_READ = 9 };
    // The one receiver model with the basic OmniSTAR layout.
    static constexpr unsigned kOmniModel = 0x00800008;
    // The limits of a user-defined satellite channel (kind 0x800).
    static constexpr int kMinSatelliteId = 320, kMaxSatelliteId = 680;
    static constexpr double kMinSatelliteMHz = 1525.0, kMaxSatelliteMHz = 1560.0;

    explicit CGPSDlgLBand(CWnd* parent = nullptr);
    ~CGPSDlgLBand() override;

    // Stores the kind and runs the dialog: IDOK or IDCANCEL.
    INT_PTR DoModalForKind(int kind);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnItemCommitted(COptionTreeItem* item);
    LRESULT OnG2Message();

    void BuildTree();
    void UpdateItemStates();
    void ApplyItems();
    void ShowDatumParameters();
    void RefreshValues();
    // False (with its message shown) when the user-defined channel is out of
    // range.
    bool ValidateUserChannel();

    // The datum parameters in display order: X, Y, Z, Rx, Ry, Rz, scale,
    // epoch, X rate, Y rate, Z rate, Rx rate, Ry rate, Rz rate, scale rate.
    static constexpr int kDatumParameters = 15;
    // The shown value of a stored parameter and back (millimetres and
    // milliarcseconds are shown for metres and arcseconds).
    static double DisplayScale(int parameter);

    struct Items {
        COptionTreeItem* service = nullptr;
        COptionTreeItemComboBox* onOff = nullptr;
        COptionTreeItemStatic* userId = nullptr;
        COptionTreeItemStatic* status = nullptr;
        COptionTreeItemComboBox* frequency = nullptr;
        COptionTreeItemEdit* userFrequency = nullptr;
        COptionTreeItemComboBox* dataRate = nullptr;
        COptionTreeItemCheckBox* vbs = nullptr;
        COptionTreeItemCheckBox* hp = nullptr;
        COptionTreeItemEdit* stations[6] = {};
        COptionTreeItemComboBox* beam = nullptr;
        COptionTreeItemEdit* bands[3] = {};
        COptionTreeItemComboBox* autoSeed = nullptr;
        COptionTreeItemEdit* offsets[3] = {};
        COptionTreeItemComboBox* source = nullptr;
        COptionTreeItemCheckBox* autoSwitch = nullptr;
        COptionTreeItemComboBox* rtkFeature = nullptr;
        COptionTreeItemComboBox* rtkThirdParty = nullptr;
        COptionTreeItemComboBox* recovery = nullptr;
        COptionTreeItemComboBox* recoveryFom = nullptr;
        COptionTreeItemComboBox* channel = nullptr;
        COptionTreeItemEdit* satelliteId = nullptr;
        COptionTreeItemEdit* satelliteMHz = nullptr;
        COptionTreeItemStatic* primaryCaster = nullptr;
        COptionTreeItemStatic* backupCaster = nullptr;
        COptionTreeItemComboBox* mountPoint = nullptr;
        COptionTreeItemComboBox* artk = nullptr;
        COptionTreeItemEdit* casterHost = nullptr;   // kind 0x800: the service's caster
        COptionTreeItemComboBox* datumMode = nullptr;
        COptionTreeItemEdit* datum[kDatumParameters] = {};
    };
    const Items& GetItems() const { return m_Items; }
    COptionTree* Tree() const { return m_pTree.get(); }
    int GetKind() const { return m_Kind; }

private:
    bool IsDatumKind() const { return m_Kind == 0x800 || m_Kind == 0x8000 || m_Kind == 0x10000; }
    void AddDatumGroup();

    int m_Kind = 1;
    CGPSConfig* m_pConfig = nullptr;
    G2DataLBandConfig* m_pLBand = nullptr;
    std::unique_ptr<COptionTree> m_pTree;
    Items m_Items;
};
