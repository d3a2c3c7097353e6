/*
 * Edits one spiral on a working copy that exists only while an edit is under way. EditSpiral makes
 * the copy and ApplyEdit changes it; both pass to ComputeAndShow, where Computable recalculates
 * the copy before the map and the grid rows are brought up to date from it. A radius has two
 * states, a value or infinite, and a zero is turned into infinite both on opening and on typing.
 * OnOK assigns the copy to the element, and Finish closes the edit for OK and Cancel alike.
 */
#include "SpiralEditor.h"

#include "AlignEditor.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "VLBaseApp.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CSpiralEditor, CValueGridDialog)

namespace {

enum : UINT {
    IDS_TITLE = 24466,
    IDS_LABEL_FIRST = 24467,   // 24467-24481: the row labels
    IDS_NOT_COMPUTED = 24482,
    IDS_ROTATION_RIGHT = 24483,
    IDS_ROTATION_LEFT = 24484,
    // This word is shown in the radius cells, while typed text is matched against the start and
    // end words below. Their first three letters must agree with it for a shown word to be read
    // back as infinite.
    IDS_INFINITE = 24485,
    IDS_ROTATION_RIGHT_LOWER = 24487,
    IDS_INFINITE_START = 24488,
    IDS_INFINITE_END = 24489,
};
enum : UINT { IDB_START = 1443, IDB_START_LEGACY = 3176, IDB_END = 1445, IDB_END_LEGACY = 3177 };

UINT TemplateOfScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CSpiralEditor::IDD_LANDSCAPE : CSpiralEditor::IDD;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// A missing point gives a default Pnt, so callers test the pointer itself before they show
// coordinates.
Pnt PointOf(const PointType* p, Object* owner)
{
    Pnt out;
    if (p)
        p->GetPnt(out, owner);
    return out;
}

} // namespace

CSpiralEditor::CSpiralEditor() : CValueGridDialog(TemplateOfScreen())
{
    SetButtonMode(3);
}

CSpiralEditor::~CSpiralEditor() = default;

BOOL CSpiralEditor::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    CValueGridDialog::OnInitDialog();
    return FALSE;
}

// With the word "Infinite", the texts "inf" and " INFIN" read as infinite, while "in" is too short
// and is read as a distance. The word needs at least three letters to be matched at all. The
// result is true in both cases; the caller looks at infinite.
bool CSpiralEditor::ReadRadius(const CString& text, const CString& infiniteWord, bool* infinite, double* value)
{
    CString lower = text;
    lower.Trim();
    lower.MakeLower();
    CString word = infiniteWord;
    word.MakeLower();
    if (lower.GetLength() >= 3 && lower.Left(3) == word.Left(3)) {
        *infinite = true;
        *value = 0.0;
        return true;
    }
    *infinite = false;
    *value = ReadDistance(text);
    return true;
}

void CSpiralEditor::EditSpiral(SpiralVL* spiral, AlignmentVL* alignment, CAlignEditor* owner)
{
    (void)alignment;
    if (!spiral)
        return;
    // The element and the owner are held by pointer until Finish and must live that long.
    m_pElement = spiral;
    m_pOwner = owner;
    m_pWorking = std::make_unique<SpiralVL>(*spiral);
    // A radius of 0 (a new spiral's) is a tangent, as a typed 0 is.
    if (!m_pWorking->isRadiusStartInfinite() && m_pWorking->getRadiusStart() == 0.0)
        m_pWorking->setRadiusStartInfinite();
    if (!m_pWorking->isRadiusEndInfinite() && m_pWorking->getRadiusEnd() == 0.0)
        m_pWorking->setRadiusEndInfinite();
    ComputeAndShow(1);
}

void CSpiralEditor::ComputeAndShow(int build)
{
    // The copy is gone once Finish has run, and with it anything to show.
    if (!m_pWorking)
        return;
    if (build) {
        // Labels are numbered like the rows, from 24467 for ROW_ROTATION to 24481 for ROW_PI_EAST,
        // so rows and strings have to be kept in the same order.
        std::vector<CString> labels;
        for (int r = 0; r < ROW_COUNT; ++r)
            labels.push_back(Text(IDS_LABEL_FIRST + static_cast<UINT>(r)));
        BuildGrid(labels, 150);
    }
    // Values still being typed are not an error: the spiral is drawn once
    // it can be computed, and only OK reports values that cannot be.
    Draw(Computable() ? 0 : 1);
    if (!m_Grid.GetSafeHwnd())
        return;
    SpiralVL& s = *m_pWorking;
    // The original element is asked for its alignment, which turns internal stations into
    // displayed ones. Under any other kind of parent the internal station is shown unchanged.
    auto* alignment = m_pElement ? dynamic_cast<AlignmentVL*>(m_pElement->GetAlignmentFromParent()) : nullptr;
    auto station = [&](double internal) {
        return Station(alignment ? alignment->ToDisplayStation(internal, 0, nullptr) : internal);
    };
    SetChoice(ROW_ROTATION, {Text(IDS_ROTATION_RIGHT), Text(IDS_ROTATION_LEFT)}, s.getRot() == 2 ? 1 : 0, true);
    SetValue(ROW_RADIUS_START, s.isRadiusStartInfinite() ? Text(IDS_INFINITE) : Distance(s.getRadiusStart()), true);
    SetValue(ROW_RADIUS_END, s.isRadiusEndInfinite() ? Text(IDS_INFINITE) : Distance(s.getRadiusEnd()), true);
    const double length = s.hasValue_Length() ? s.getLength() : kCogoUnset;
    SetValue(ROW_LENGTH, Distance(length), true);
    // An end point alone does not count: with a length of 0 the spiral angle, the end point, the
    // end direction and the PI stay blank.
    const bool computed = s.getEnd() != nullptr && length > 0.0;
    SetValue(ROW_THETA, computed ? Angle(s.getTheta(), 0) : CString(), false);
    const double start = s.hasValue_StaStart() ? s.getStaStart() : kCogoUnset;
    const Pnt sp = PointOf(s.getStart(), &s), ep = PointOf(s.getEnd(), &s), pi = PointOf(s.getPI(), &s);
    SetValue(ROW_START_STATION, start != kCogoUnset ? station(start) : CString(), false);
    SetValue(ROW_START_NORTH, s.getStart() ? Distance(sp.y) : CString(), false);
    SetValue(ROW_START_EAST, s.getStart() ? Distance(sp.x) : CString(), false);
    SetValue(ROW_START_DIR, s.getStart() ? Angle(s.getDirStart(), 1) : CString(), false);
    // The length is added to the internal station and the sum converted afterwards. From 100 with
    // a length of 40 it is 140 that is converted, so a station equation within the spiral is taken
    // into account.
    SetValue(ROW_END_STATION, start != kCogoUnset && length != kCogoUnset ? station(start + length) : CString(), false);
    SetValue(ROW_END_NORTH, computed ? Distance(ep.y) : CString(), false);
    SetValue(ROW_END_EAST, computed ? Distance(ep.x) : CString(), false);
    SetValue(ROW_END_DIR, computed ? Angle(s.getDirEnd(), 1) : CString(), false);
    SetValue(ROW_PI_NORTH, computed && s.getPI() ? Distance(pi.y) : CString(), false);
    SetValue(ROW_PI_EAST, computed && s.getPI() ? Distance(pi.x) : CString(), false);
    m_Grid.Refresh();
}

void CSpiralEditor::ApplyEdit(int row, const CString& typed)
{
    if (!m_pWorking)
        return;
    SpiralVL& s = *m_pWorking;
    switch (row) {
    case ROW_ROTATION: {
        CString lower = typed;
        lower.MakeLower();
        // Text other than the lower-case word for right sets a left rotation.
        s.setRot(lower == Text(IDS_ROTATION_RIGHT_LOWER) ? 1 : 2);
        break;
    }
    case ROW_RADIUS_START:
    case ROW_RADIUS_END: {
        bool infinite = false;
        double value = 0.0;
        // Typed "250" comes back as the value 250 and not infinite; the infinite word comes back
        // with the value 0.
        ReadRadius(typed, Text(row == ROW_RADIUS_START ? IDS_INFINITE_START : IDS_INFINITE_END), &infinite, &value);
        // A blank or zero radius is a tangent: a spiral typed from or to a
        // straight needs no stand-in such as a huge radius.
        if (value == 0.0)
            infinite = true;
        // Only the end whose row was edited changes; the other keeps its radius or its infinite
        // state.
        if (row == ROW_RADIUS_START) {
            if (infinite)
                s.setRadiusStartInfinite();
            else
                s.setRadiusStartValue(value);
        } else {
            if (infinite)
                s.setRadiusEndInfinite();
            else
                s.setRadiusEndValue(value);
        }
        break;
    }
    case ROW_LENGTH: s.setLength(ReadDistance(typed)); break;
    default: return;
    }
    // Until the first edit the copy is computed by the mask it took from the element. From then on
    // start, both radii and length are the given values, to match the rows that can be typed.
    s.givenMask = Spiral::kMaskStartRadiiLength;
    ComputeAndShow(0);
}

void CSpiralEditor::Draw(int closing)
{
    // Without a copy, or on closing, an empty list is passed to take the drawing off the map.
    const bool drawn = m_pWorking && !closing ? DrawElements({m_pWorking.get()}, false) : DrawElements({}, true);
    ClearMarkerKinds({7, 8});
    // Closing is tested again because drawn then holds the result of the clearing call, which says
    // nothing about a spiral.
    if (!closing && drawn && m_pWorking) {
        Pnt s = PointOf(m_pWorking->getStart(), m_pWorking.get()), e = PointOf(m_pWorking->getEnd(), m_pWorking.get());
        s.z = e.z = kCogoUnset;
        PutMarker(s, IDB_START, IDB_START_LEGACY, 7);
        PutMarker(e, IDB_END, IDB_END_LEGACY, 8);
    }
    UpdateMap();
}

// The copy is recalculated here although the method is const, and the rows shown later depend on
// that. False needs both a result of 0 and a status still at 1; a failure with another status is a
// value not typed yet.
bool CSpiralEditor::Computable() const
{
    int status = 1;
    return !m_pWorking || m_pWorking->CalcSpiral(&status) != 0 || status != 1;
}

void CSpiralEditor::OnOK()
{
    // Ends the open cell edit before the values are judged and copied.
    m_Grid.EndEditing(TRUE);
    // Values that cannot give a spiral keep the editor open to be mended
    // or cancelled; a length of 0 closes it and the spiral is removed.
    if (!Computable()) {
        Tell(Text(IDS_NOT_COMPUTED));
        return;
    }
    // Assignment keeps the element object in place, so the alignment's pointer to it stays good.
    if (m_pElement && m_pWorking)
        *m_pElement = *m_pWorking;
    Finish();
}

void CSpiralEditor::OnCancel()
{
    m_Grid.EndEditing(FALSE);
    Finish();
}

void CSpiralEditor::Finish()
{
    // The map is cleared first, then the copy is dropped and the window hidden if there is one.
    Draw(1);
    m_pWorking.reset();
    if (GetSafeHwnd())
        HideModeless();
    // Locals carry the pointers past the clearing of the members, so the owner may start another
    // edit or call Abandon from its callback without meeting the old one.
    CAlignEditor* owner = m_pOwner;
    SpiralVL* element = m_pElement;
    m_pOwner = nullptr;
    m_pElement = nullptr;
    if (owner) {
        owner->ShowModeless(1);
        // The owner may remove a spiral without length here, so the element is not touched after
        // this call.
        owner->OnElementEdited(element, 0.0);
    }
}
