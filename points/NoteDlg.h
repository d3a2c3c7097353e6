// The note of a point being stored or edited: a short text (at most 31
// characters are kept), whether new points take the same note, and the
// point's photo and voice note, files in the project folder named after the
// point id. The photo is taken (through the camera the program gives the
// dialog; without one no photo is taken) and shown by
// CPictureDlg. Photo and voice files are written and deleted at once; only
// the note text and the keep flag depend on OK.
//
// Files are only named for an id that is a valid point name and whose file
// stays in the project folder; for any other id the photo and voice buttons
// stay disabled and nothing is written or deleted.
#pragma once

#include "Btn.h"
#include "ControlsList.h"
#include "KWDialog.h"
#include "WinString.h"

#include <memory>

class CPointCamera;
class CSound;
class Pnt;

// File names of a point's photo and voice note in a project folder (a
// device path). Only an id that is a valid point name (1 to 32 ASCII
// characters, none of the refused punctuation, which takes "/", "\\" and "."
// with it, and no control character) names a file, and only when the file
// resolves to a place directly in that folder; otherwise the names are
// empty and no file may be written or deleted for the id.
namespace point_files {
bool IsFileSafeId(const CString& id);
// "%s%s.jpg" of the folder (with its closing backslash) and the id.
CString PhotoPath(const CString& projectFolder, const CString& id);
// The voice note: text 23285 and the id, extension "wav".
CString VoicePath(const CString& projectFolder, const CString& id);
// The voice note's file title (text 23285 and the id); empty for an id
// that names no file.
CString VoiceTitle(const CString& id);
} // namespace point_files

class CNoteDlg : public CKWDialog {
public:
    enum : UINT { IDD_PORTRAIT = 2105, IDD_LANDSCAPE = 3489 };
    enum : int {
        IDC_NOTE = 1286,
        IDC_KEEP_NOTE = 1411,
        IDC_CAMERA = 35654,
        IDC_RECORD = 1723,
        IDC_PLAY = 1732,
        IDC_STOP = 1333,
        IDC_DELETE_VOICE = 1735,
        IDC_TAKE_PHOTO = 1151,
        IDC_DELETE_PHOTO = 1188,
        IDC_VIEW_PHOTO = 3486,
    };
    enum : UINT {
        IDS_TITLE = 23286,          // %s the point id
        IDS_RECORD = 23287,
        IDS_PLAY = 23289,
        IDS_STOP = 23291,
        IDS_DELETE_VOICE = 23293,
        IDS_DELETE_VOICE_TITLE = 23295,
        IDS_DELETE_VOICE_ASK = 23296,
        IDS_DELETE_PHOTO_ASK = 15042,
    };
    // The note edit takes this many characters; leaving it keeps one less.
    enum : int { NOTE_EDIT_LIMIT = 32, NOTE_KEPT = 31 };

    explicit CNoteDlg(CWnd* parent = nullptr);
    ~CNoteDlg() override;

    // The point whose note is edited: its id names the files, its note
    // fills the edit.
    void SetPoint(Pnt* point);

    CString m_strNote;
    int m_nKeepNote = 0;

    CString GetPointId() const { return m_strPointId; }
    // Full device paths of the point's photo and voice note; empty when the
    // id cannot name a file in the project folder.
    CString GetPhotoPath() const;
    CString GetVoicePath() const;
    CPointCamera* GetCamera() const { return m_pCamera.get(); }
    CSound* GetSound() const { return m_pSound.get(); }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnNoteKillFocus();
    afx_msg void OnRecord();
    afx_msg void OnPlay();
    afx_msg void OnStop();
    afx_msg void OnDeleteVoice();
    afx_msg void OnTakePhoto();
    afx_msg void OnDeletePhoto();
    afx_msg void OnViewPhoto();
    afx_msg void OnCameraChanged();

    // Enables the buttons by what exists now.
    void UpdateButtons();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void FillCameraList();
    void EndWith(bool ok);

    CComboBox m_Cameras;
    CString m_strPointId;
    Pnt* m_pPoint = nullptr;
    std::unique_ptr<CSound> m_pSound;
    int m_nVoiceExists = 0;
    std::unique_ptr<CPointCamera> m_pCamera;
    CBtn m_Buttons[7];
};
