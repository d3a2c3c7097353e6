#include "NoteDlg.h"

#include "ControlsEdit.h"
#include "DevicePath.h"
#include "LoadStr.h"
#include "PictureDlg.h"
#include "Pnt.h"
#include "PointCamera.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "Sound.h"
#include "VLBaseApp.h"
#include "WinFile.h"

#include <filesystem>
#include <string>

namespace {

// The punctuation a point id may not hold (space, hyphen and underscore
// may).
constexpr wchar_t kRefused[] = L"~`!@#$%^&*()+={}[]<>?/\\|,.;:\"'";
constexpr int kMaxIdLength = 32;
constexpr int kIconSize = 32;

UINT ChooseTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CNoteDlg::IDD_LANDSCAPE : CNoteDlg::IDD_PORTRAIT;
}

CString ProjectFolder()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetProjectFolder() : CString();
}

// The file name in the folder, or empty when it would lie anywhere else.
CString FileInFolder(const CString& folder, const CString& name)
{
    if (folder.IsEmpty() || !vl::path::IsBareFileName(name.GetString()))
        return CString();
    const std::wstring base = vl::path::Normalize(folder.GetString());
    const std::wstring path = vl::path::Join(base, name.GetString());
    const vl::path::Resolved dir = vl::path::Resolve(base);
    const vl::path::Resolved file = vl::path::Resolve(path);
    if (!dir.ok || !file.ok)
        return CString();
    // Links followed: the file itself must lie directly in the folder.
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(file.hostPath, ec);
    const std::filesystem::path realDir = std::filesystem::weakly_canonical(dir.hostPath, ec);
    if (ec || real.parent_path() != realDir)
        return CString();
    return CString(path.c_str());
}

// The seven buttons: id, label text (0: none), icon, disabled icon.
struct ButtonDef {
    int id;
    UINT label;
    int icon, disabledIcon;
};
constexpr ButtonDef kButtons[7] = {
    {CNoteDlg::IDC_RECORD, CNoteDlg::IDS_RECORD, 646, 3290},
    {CNoteDlg::IDC_PLAY, CNoteDlg::IDS_PLAY, 645, 3289},
    {CNoteDlg::IDC_STOP, CNoteDlg::IDS_STOP, 647, 3291},
    {CNoteDlg::IDC_DELETE_VOICE, CNoteDlg::IDS_DELETE_VOICE, 695, 3259},
    {CNoteDlg::IDC_TAKE_PHOTO, 0, 3520, 3522},
    {CNoteDlg::IDC_DELETE_PHOTO, 0, 695, 3259},
    {CNoteDlg::IDC_VIEW_PHOTO, 0, 3519, 3521},
};
enum { kRecord = 0, kPlay, kStop, kDeleteVoice, kTakePhoto, kDeletePhoto, kViewPhoto };

} // namespace

// ---- Point files -----------------------------------------------------------------

namespace point_files {

bool IsFileSafeId(const CString& id)
{
    const int n = id.GetLength();
    if (n == 0 || n > kMaxIdLength)
        return false;
    for (int i = 0; i < n; ++i) {
        const wchar_t c = id[i];
        if (c < 0x20 || c > 0x7E || std::wstring_view(kRefused).find(c) != std::wstring_view::npos)
            return false;
    }
    return true;
}

CString PhotoPath(const CString& projectFolder, const CString& id)
{
    return IsFileSafeId(id) ? FileInFolder(projectFolder, id + L".jpg") : CString();
}

CString VoiceTitle(const CString& id)
{
    return IsFileSafeId(id) ? CString(CLoadStr(CSound::IDS_NOTE_FILE_PREFIX)) + id : CString();
}

CString VoicePath(const CString& projectFolder, const CString& id)
{
    const CString title = VoiceTitle(id);
    return title.IsEmpty() ? CString() : FileInFolder(projectFolder, title + L".wav");
}

} // namespace point_files

// ---- The note dialog ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNoteDlg, CKWDialog)
    ON_EN_KILLFOCUS(IDC_NOTE, &CNoteDlg::OnNoteKillFocus)
    ON_BN_CLICKED(IDC_RECORD, &CNoteDlg::OnRecord)
    ON_BN_CLICKED(IDC_PLAY, &CNoteDlg::OnPlay)
    ON_BN_CLICKED(IDC_STOP, &CNoteDlg::OnStop)
    ON_BN_CLICKED(IDC_DELETE_VOICE, &CNoteDlg::OnDeleteVoice)
    ON_BN_CLICKED(IDC_TAKE_PHOTO, &CNoteDlg::OnTakePhoto)
    ON_BN_CLICKED(IDC_DELETE_PHOTO, &CNoteDlg::OnDeletePhoto)
    ON_BN_CLICKED(IDC_VIEW_PHOTO, &CNoteDlg::OnViewPhoto)
    ON_CBN_SELCHANGE(IDC_CAMERA, &CNoteDlg::OnCameraChanged)
END_MESSAGE_MAP()

CNoteDlg::CNoteDlg(CWnd* parent)
    : CKWDialog(ChooseTemplate(), parent), m_pSound(std::make_unique<CSound>()), m_pCamera(PointsServices::Get().CreateCamera())
{
}

CNoteDlg::~CNoteDlg()
{
    // The camera goes first, then the sound object (its worker stops).
    m_pCamera.reset();
    m_pSound.reset();
}

void CNoteDlg::SetPoint(Pnt* point)
{
    m_pPoint = point;
    m_strPointId = point ? point->GetIdTxt() : CString();
    m_strNote = point ? point->GetNote() : CString();
    m_pSound->SetFolder(ProjectFolder());
    // An id that names no file leaves the recorder without one: nothing is
    // recorded, played or deleted for it.
    const CString title = point_files::VoiceTitle(m_strPointId);
    if (!title.IsEmpty() && !GetVoicePath().IsEmpty())
        m_pSound->SetFileName(title);
}

CString CNoteDlg::GetPhotoPath() const { return point_files::PhotoPath(ProjectFolder(), m_strPointId); }

CString CNoteDlg::GetVoicePath() const { return point_files::VoicePath(ProjectFolder(), m_strPointId); }

BOOL CNoteDlg::OnInitDialog()
{
    CString title;
    title.Format(CLoadStr(IDS_TITLE), m_strPointId.GetString());
    SetTitle(title);
    CKWDialog::OnInitDialog();
    SetHelpTopic(L"notes.htm");

    for (int i = 0; i < 7; ++i) {
        const ButtonDef& b = kButtons[i];
        const CString label = b.label ? CString(CLoadStr(b.label)) : CString();
        m_Buttons[i].Initialize(this, b.id, b.icon, b.label ? label.GetString() : nullptr, i == kRecord ? 1 : 0,
                                kIconSize, 1);
        m_Buttons[i].SetDisabledIcon(b.disabledIcon, kIconSize, kIconSize);
        m_Buttons[i].SetAlign(CCeButtonST::ST_ALIGN_VERT);
    }
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_NOTE)))
        edit->LimitText(NOTE_EDIT_LIMIT);
    m_Cameras.SubclassDlgItem(IDC_CAMERA, this);
    FillCameraList();
    UpdateButtons();
    UpdateData(FALSE);
    return FALSE;
}

void CNoteDlg::FillCameraList()
{
    if (!m_pCamera)
        return;
    m_pCamera->ListDevices();
    if (m_pCamera->GetDeviceCount() < 1)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
    const CString saved = settings ? settings->m_strCameraName : CString();
    CStringArray names;
    m_pCamera->GetDeviceNames(names);
    m_Cameras.ResetContent();
    int selected = -1;
    for (int i = 0; i < names.GetSize(); ++i) {
        m_Cameras.AddString(names[i]);
        if (selected < 0 && !saved.IsEmpty() && names[i] == saved && m_pCamera->SelectDevice(saved))
            selected = i;
    }
    if (selected < 0) {
        if (settings)
            settings->m_strCameraName = names[0];
        m_pCamera->SelectDevice(names[0]);
        selected = 0;
    }
    m_Cameras.SetCurSel(selected);
}

void CNoteDlg::UpdateButtons()
{
    const CString voice = GetVoicePath();
    m_nVoiceExists = !voice.IsEmpty() && vl::file::Exists(voice.GetString()) ? 1 : 0;
    const bool recording = m_Buttons[kRecord].GetSafeHwnd() && m_Buttons[kRecord].GetCheck() == BST_CHECKED;
    auto enable = [this](int i, bool on) {
        if (m_Buttons[i].GetSafeHwnd())
            m_Buttons[i].EnableWindow(on ? TRUE : FALSE);
    };
    enable(kPlay, m_nVoiceExists && !recording);
    enable(kDeleteVoice, m_nVoiceExists && !recording);
    enable(kRecord, !voice.IsEmpty() && (!m_nVoiceExists || recording));
    enable(kStop, recording || m_pSound->IsPlaying());
    if (!m_pCamera || m_pCamera->GetDeviceCount() < 1 || GetPhotoPath().IsEmpty())
        enable(kTakePhoto, false);
    const CString photo = GetPhotoPath();
    const bool photoExists = !photo.IsEmpty() && vl::file::Exists(photo.GetString());
    enable(kViewPhoto, photoExists);
    enable(kDeletePhoto, photoExists);
}

void CNoteDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NOTE, m_strNote);
    DDX_Check(pDX, IDC_KEEP_NOTE, m_nKeepNote);
}

void CNoteDlg::OnNoteKillFocus()
{
    CString text;
    GetDlgItemText(IDC_NOTE, text);
    if (text.GetLength() > NOTE_KEPT) {
        text = text.Left(NOTE_KEPT);
        SetDlgItemText(IDC_NOTE, text);
    }
}

void CNoteDlg::OnRecord()
{
    if (m_Buttons[kRecord].GetCheck() != BST_CHECKED) {
        m_pSound->Stop();
    } else if (GetVoicePath().IsEmpty() || m_pSound->Record() != 1) {
        // The recorder has said why; the partial file goes.
        m_pSound->Stop();
        m_Buttons[kRecord].SetCheck(BST_UNCHECKED);
        m_pSound->DeleteNoteFile();
    }
    UpdateButtons();
}

void CNoteDlg::OnPlay()
{
    m_pSound->Play();
    UpdateButtons();
}

void CNoteDlg::OnStop()
{
    m_pSound->Stop();
    m_Buttons[kRecord].SetCheck(BST_UNCHECKED);
    UpdateButtons();
}

void CNoteDlg::OnDeleteVoice()
{
    CPrompt prompt(IDS_DELETE_VOICE_TITLE, this, 4, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_DELETE_VOICE_ASK)), 1, L"") == 1)
        m_pSound->DeleteNoteFile();
    UpdateButtons();
}

void CNoteDlg::OnTakePhoto()
{
    CPictureDlg dlg(this);
    dlg.m_strPointId = m_strPointId;
    dlg.m_strPhotoPath = GetPhotoPath();
    dlg.m_pCamera = m_pCamera.get();
    dlg.DoModal();
    UpdateButtons();
}

void CNoteDlg::OnViewPhoto()
{
    CPictureDlg dlg(this);
    dlg.m_strPointId = m_strPointId;
    dlg.m_strPhotoPath = GetPhotoPath();
    dlg.DoModal();
}

void CNoteDlg::OnDeletePhoto()
{
    CPrompt prompt(GetTitle(), this, 4, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_DELETE_PHOTO_ASK)), 1, L"") == 1) {
        const CString photo = GetPhotoPath();
        if (!photo.IsEmpty())
            DeleteFile(photo);
    }
    UpdateButtons();
}

void CNoteDlg::OnCameraChanged()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
    const int sel = m_Cameras.GetCurSel();
    CString name;
    if (sel >= 0)
        m_Cameras.GetLBText(sel, name);
    if (settings)
        settings->m_strCameraName = name;
    if (m_pCamera)
        m_pCamera->SelectDevice(name);
    UpdateButtons();
}

void CNoteDlg::EndWith(bool ok)
{
    m_pSound->Stop();
    CVLBaseApp* app = GetVLBaseApp();
    if (CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr)
        settings->Save();
    if (ok)
        CKWDialog::OnOK();
    else
        CKWDialog::OnCancel();
}

void CNoteDlg::OnOK()
{
    // The base's OK reads the controls back.
    EndWith(true);
}

void CNoteDlg::OnCancel() { EndWith(false); }
