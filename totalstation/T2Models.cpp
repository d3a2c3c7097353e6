// The model table in the driver: loading it from the base library, selecting
// a model into the working record, names of models and makes, the capability
// tests on the working record, and the record reset.
#include "T2.h"

#include "Controls.h"
#include "InstrumentModelTable.h"
#include "ResourceLibrary.h"
#include "T2Host.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr UINT kModelDataResource = 3118;
constexpr int kLayoutMode = 256;

// Display names of the makes: a text by number, or a fixed name.
struct MakeName {
    // The upper 16 bits of a model id, moved down: ids starting at 0x00400000 belong to code
    // 0x0040.
    std::uint32_t Code;
    UINT TextId;            // 0: the fixed name
    const wchar_t* Fixed;
};
constexpr MakeName kMakes[] = {
    {0x0000, 0, L"Total Station Demo"}, {0x0001, 25525, nullptr}, {0x0002, 25530, nullptr},
    {0x0004, 25528, nullptr},           {0x0010, 25527, nullptr}, {0x0040, 25526, nullptr},
    {0x0080, 25532, nullptr},           {0x0100, 25540, nullptr}, {0x0200, 25529, nullptr},
    {0x0400, 25545, nullptr},           {0x0800, 25546, nullptr}, {0x1000, 25547, nullptr},
    {0x2000, 15563, nullptr},           {0x4000, 0, L"Lumbrac"},  {0x8000, 0, L"Dravik"},
    {0x8001, 35604, nullptr},           {0x8002, 0, L"Rudvane"},  {0x8004, 0, L"geo-FENNEL"},
    {0x8008, 0, L"Pomerel"},            {0x8009, 0, L"RUIDE"},    {0x8010, 0, L"CHC"},
    {0x8020, 0, L"eSurvey"},
};

// Chooses the list of percentages in FillLaserPlummetIntensities.
bool IsGeoComModel(std::uint32_t id)
{
    switch (id) {
    case 0x10001: case 0x10008: case 0x10010: case 0x10020: case 0x10040: case 0x10080: case 0x10100:
    case 0x10200: case 0x10400: case 0x10000001: case 0x10000002: case 0x10000008: case 0x10000020:
    case 0x10000040:
        return true;
    default:
        return false;
    }
}

// The search mode a freshly initialised profile gets for its model.
int DefaultSearchMode(std::uint32_t id)
{
    // Models not listed start with 0. For 0x20001 this value is only a start, as SetupRadioRemote
    // sets the search mode to 1024 when that link is used.
    switch (id) {
    case 0x10001: case 0x10020: case 0x10080: case 0x10100: case 0x10400:
    case 0x10000002: case 0x10000008: case 0x10000020: case 0x10000040:
        return 64;
    case 0x10002: case 0x20008: case 0x80080004:
        return 32;
    case 0x20001:
        return 4096;
    case 0x40001: case 0x40002:
        return 2048;
    default:
        return 0;
    }
}

} // namespace

// Everything is checked before the driver is touched, so a missing library, a missing resource or
// a bad table returns 0 and leaves the previous table in use.
int T2::LoadResourceData(const vl::res::ResourceLibrary* library)
{
    // The table is read in place in the library's file and copied once,
    // into the driver, which may outlive the library.
    std::string_view data;
    if (!library || !library->BinaryBytes(L"BINARY", kModelDataResource, data))
        return 0;
    // The table is checked whole now, but its 70 records (some kilobytes
    // each) are only made when a model is chosen or listed.
    std::string why;
    std::vector<InstrumentTableRow> rows;
    if (!CheckInstrumentModelTable(data, why, &rows))
        return 0;
    // Text, rows, tables and the pending flag change together under this lock, because readers
    // choose between rows and tables by the flag.
    std::lock_guard<std::mutex> lock(m_ModelTableLock);
    m_ResourceData.assign(data);
    m_ModelRows.clear();
    m_LaserRows.clear();
    // The rows are split by kind but keep their order, and each kind is then searched and indexed
    // on its own.
    for (InstrumentTableRow& row : rows)
        (row.Laser ? m_LaserRows : m_ModelRows).push_back(std::move(row));
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<InstrumentModelRecord>().swap(m_ModelTable);
    std::vector<LaserDeviceRecord>().swap(m_LaserTable);
    m_ModelTablePending = true;
    return 1;
}

// Turns the pending text into full records for both tables. Does nothing when they have already
// been read or were set directly through SetModelTable.
void T2::ReadModelTable() const
{
    std::lock_guard<std::mutex> lock(m_ModelTableLock);
    if (!m_ModelTablePending)
        return;
    // Cleared before parsing, so the text is parsed at most once for each load. If parsing fails,
    // the tables stay empty, as LoadResourceData left them.
    m_ModelTablePending = false;
    m_ModelRows.clear();
    m_LaserRows.clear();
    InstrumentModelTable table;
    std::string why;
    if (ParseInstrumentModelTable(m_ResourceData, table, why)) {
        m_ModelTable = std::move(table.Models);
        m_LaserTable = std::move(table.Lasers);
    }
}

// Gives the position of the first record with this id, or -1. It takes the table lock itself, as
// CopyRow does, and a std::mutex cannot be locked twice by one thread, so neither may be called
// while holding it.
int T2::RowOf(std::uint32_t id, bool laser) const
{
    std::lock_guard<std::mutex> lock(m_ModelTableLock);
    // A generic lambda, because it searches rows, instrument records and laser records alike; all
    // it needs is a ModelId.
    const auto position = [id](const auto& records) {
        const auto it = std::find_if(records.begin(), records.end(), [id](const auto& r) { return r.ModelId == id; });
        return it == records.end() ? -1 : static_cast<int>(it - records.begin());
    };
    if (m_ModelTablePending)
        return position(laser ? m_LaserRows : m_ModelRows);
    return laser ? position(m_LaserTable) : position(m_ModelTable);
}

namespace {

// The two overloads let CopyRecord pick the right output argument from the record type alone.
bool ReadRecord(const std::string& text, const InstrumentTableRow& row, InstrumentModelRecord& out)
{
    return ReadInstrumentTableRecord(text, row, &out, nullptr);
}

bool ReadRecord(const std::string& text, const InstrumentTableRow& row, LaserDeviceRecord& out)
{
    return ReadInstrumentTableRecord(text, row, nullptr, &out);
}

// The record at a position: from the text's kept places while the table is
// pending, else from the read rows.
template <class Record>
bool CopyRecord(bool pending, const std::string& text, const std::vector<InstrumentTableRow>& rows,
                const std::vector<Record>& records, int index, Record& out)
{
    // RowOf's -1 for an unknown id ends here, before the cast to an unsigned position.
    if (index < 0)
        return false;
    const auto at = static_cast<std::size_t>(index);
    // While the table is pending, the one record wanted is read from the text on each call and is
    // not stored, so the other records stay unread.
    if (pending)
        return at < rows.size() && ReadRecord(text, rows[at], out);
    if (at >= records.size())
        return false;
    out = records[at];
    return true;
}

} // namespace

// The lock covers the whole copy, since the row's place is only valid in the text it was made
// from.
bool T2::CopyRow(int index, InstrumentModelRecord& out) const
{
    std::lock_guard<std::mutex> lock(m_ModelTableLock);
    return CopyRecord(m_ModelTablePending, m_ResourceData, m_ModelRows, m_ModelTable, index, out);
}

bool T2::CopyRow(int index, LaserDeviceRecord& out) const
{
    std::lock_guard<std::mutex> lock(m_ModelTableLock);
    return CopyRecord(m_ModelTablePending, m_ResourceData, m_LaserRows, m_LaserTable, index, out);
}

// Reads every record at once, unlike LoadResourceData. The text is parsed into a local table
// first, so a failure keeps the current one and only reports the reason, if the caller passed a
// string for it.
int T2::LoadModelTable(const std::string& text, std::string* error)
{
    InstrumentModelTable table;
    std::string why;
    if (!ParseInstrumentModelTable(text, table, why)) {
        if (error)
            *error = why;
        return 0;
    }
    SetModelTable(std::move(table.Models), std::move(table.Lasers));
    return 1;
}

// Replaces both tables and drops the kept rows. The working records Model and Laser stay as they
// are until the next SelectModel.
void T2::SetModelTable(std::vector<InstrumentModelRecord> models, std::vector<LaserDeviceRecord> lasers)
{
    std::lock_guard<std::mutex> lock(m_ModelTableLock);
    m_ModelTablePending = false;
    m_ModelRows.clear();
    m_LaserRows.clear();
    m_ModelTable = std::move(models);
    m_LaserTable = std::move(lasers);
}

// Makes the record mean "no model": HasModel then fails, and with it the tests built on it. Fields
// not set here, such as the name or IsRobotic, keep their old values, so test HasModel before
// reading them.
void T2::ResetModelRecord(InstrumentModelRecord& record)
{
    record.ModelId = kNoModelId;
    record.BaudRate = record.DataBits = record.StopBits = record.Parity = 0;
    record.ReplyTimeout = 0;
    record.SendAttempts = 0;
    record.PauseMarker = 0;
    record.PauseMs = 0;
    // Length 0 is what the capability tests read as "no such command"; the text is emptied with
    // it.
    for (CommandSlot* slot : AllSlots(record)) {
        slot->Length = 0;
        slot->Text[0] = 0;
    }
    for (EdmModeEntry& entry : record.EdmModes)
        entry = EdmModeEntry {};
}

// The pointers lead into the record passed in and are valid only while it stays in place. A new
// command slot has to be added here too, or ResetModelRecord would leave its old text behind. The
// commands of the EDM modes are not in the list; the reset clears those separately.
std::vector<CommandSlot*> T2::AllSlots(InstrumentModelRecord& r)
{
    return {&r.WakeCommand, &r.WakeCommand2, &r.SetupCommand, &r.SetupCommand2, &r.LevelSingleCommand,
            &r.LevelReadCommand, &r.LevelStartCommand, &r.LevelStopCommand, &r.AnglesCommand,
            &r.DistanceStartCommand, &r.DistanceCommand, &r.ClearCommand, &r.MeasureCommand,
            &r.LaserPointerOffCommand, &r.LaserPointerOnCommand, &r.GuideLightCommand0, &r.GuideLightCommand1,
            &r.GuideLightCommand2, &r.GuideLightCommand3, &r.SearchSetupCommand, &r.SearchCommand, &r.StopCommand,
            &r.SearchWindowCommand, &r.SearchRangeCommand, &r.LockOffCommand, &r.LockOnCommand,
            &r.LockStatusCommand, &r.AtrOffCommand, &r.AtrOnCommand, &r.AtrStatusCommand, &r.FineAdjustCommand,
            &r.TurnCommand, &r.SetAngleCommand, &r.SingleModeCommand, &r.ContinuousModeCommand,
            &r.TrackMeasureCommand, &r.TrackPollCommand, &r.PrismTargetCommand, &r.ReflectorlessTargetCommand,
            &r.PrismConstantCommand, &r.IdentityCommand, &r.CloseCommand, &r.CloseCommand2,
            &r.CompensatorOffCommand, &r.CompensatorOnCommand, &r.InstrumentHeightCommand,
            &r.InstrumentHeightQueryCommand};
}

// Looks for the id among the instruments first and then among the laser devices. On success
// exactly one of the two working profiles carries the id and the other holds kNoModelId. An id
// found in neither table returns 0 and changes nothing.
int T2::SelectModel(int modelId, int reinitialise)
{
    const auto id = static_cast<std::uint32_t>(modelId);
    const int row = RowOf(id, false);
    // The row is copied into Model, so later changes to the working record, such as those of
    // SetupRadioRemote, do not reach the table, and selecting the model again undoes them.
    if (row < 0 || !CopyRow(row, Model)) {
        const int laser = RowOf(id, true);
        if (laser < 0 || !CopyRow(laser, Laser))
            return 0;
        LaserIndex = laser;
        // With a laser device selected, the instrument record has to be empty, or HasModel would
        // still answer for the previous instrument.
        ResetModelRecord(Model);
        m_WorkingLaserProfile->Model = id;
        m_WorkingProfile->Model = kNoModelId;
        return 1;
    }
    ModelIndex = row;
    Laser = LaserDeviceRecord {};
    // Set explicitly because IsLaserRangefinder and CanQueryIdentity compare with kNoModelId to
    // see whether a laser device is selected.
    Laser.ModelId = kNoModelId;
    // These models have a row in the instrument table but keep their settings in the laser
    // profile. They return here, so reinitialise has no effect on them.
    if (IsDistoProfileModelId(id)) {
        m_WorkingLaserProfile->Model = id;
        m_WorkingProfile->Model = kNoModelId;
        return 1;
    }
    m_WorkingLaserProfile->Model = kNoModelId;
    m_WorkingProfile->Model = id;
    if (reinitialise == 1) {
        // Reset keeps the name: the profile is the same, its model changed.
        const CString name = m_WorkingProfile->Description;
        m_WorkingProfile->Reset();
        m_WorkingProfile->Description = name;
        // Written again because Reset runs after the first assignment, and before the defaults are
        // applied for this model.
        m_WorkingProfile->Model = id;
        m_WorkingProfile->ApplyModelDefaults(0);
        m_WorkingProfile->ApplyModelDefaults(1);
        // These three come after both ApplyModelDefaults calls so that the values here are the
        // ones that remain.
        m_WorkingProfile->EdmModeIndex = 0;
        m_WorkingProfile->EGLLevel = 3;
        m_WorkingProfile->Search.Mode = DefaultSearchMode(id);
    }
    return 1;
}

std::uint32_t T2::GetModelId()
{
    return GetActiveProfile()->Model;
}

// While the table is pending the names come from the kept rows, so listing models does not make
// the full records. An instrument wins over a laser device with the same id, and an unknown id
// gives an empty string.
CString T2::GetModelName(int modelId) const
{
    const auto id = static_cast<std::uint32_t>(modelId);
    std::lock_guard<std::mutex> lock(m_ModelTableLock);
    if (m_ModelTablePending) {
        for (const auto* rows : {&m_ModelRows, &m_LaserRows})
            for (const InstrumentTableRow& r : *rows)
                if (r.ModelId == id)
                    return CString(r.Name.c_str());
        return CString();
    }
    for (const InstrumentModelRecord& r : m_ModelTable)
        if (r.ModelId == id)
            return CString(r.ModelName);
    for (const LaserDeviceRecord& r : m_LaserTable)
        if (r.ModelId == id)
            return CString(r.ModelName);
    return CString();
}

CString T2::GetMakeName(int makeCode) const
{
    const auto code = static_cast<std::uint32_t>(makeCode);
    // Only a bare make code is accepted, with the lower 16 bits zero. A full model id such as
    // 0x10001 gives an empty string.
    if (code & 0xFFFF)
        return CString();
    // For 0x40000000 the entry 0x4000 matches, as 0x4000 << 16 is the same number, and its fixed
    // name is returned. An entry with a text number is loaded through the host instead.
    for (const MakeName& make : kMakes)
        if (make.Code << 16 == code)
            return make.TextId ? GetT2Host()->LoadText(make.TextId) : CString(make.Fixed);
    return CString();
}

namespace {

// Steps through the models of one make in table order. Starting from 0x10000 gives the first model
// of that make; passing each result back in gives the next, until -1. An id that has a nonzero
// lower half and is not in the table also gives -1.
template <class Records>
int NextOfMake(const Records& records, std::uint32_t id)
{
    const std::uint32_t make = id & 0xFFFF0000u;
    // A zero lower half is a make code rather than a model, so the first match already counts.
    bool passed = (id & 0xFFFF) == 0;
    for (const auto& r : records) {
        // Tested before the id is compared below, so a model is not returned as its own successor.
        // Ids with the top bit set, such as 0x80080004, come back as negative numbers; compare the
        // result with -1 rather than testing for less than zero.
        if (passed && (r.ModelId & 0xFFFF0000u) == make && r.ModelId != kNoModelId)
            return static_cast<int>(r.ModelId);
        if (r.ModelId == id)
            passed = true;
    }
    return -1;
}

} // namespace

// Works on the rows while the table is pending, so walking through a make reads no full records.
int T2::NextModelOfMake(int modelId) const
{
    std::lock_guard<std::mutex> lock(m_ModelTableLock);
    return m_ModelTablePending ? NextOfMake(m_ModelRows, static_cast<std::uint32_t>(modelId))
                               : NextOfMake(m_ModelTable, static_cast<std::uint32_t>(modelId));
}

int T2::NextLaserModelOfMake(int modelId) const
{
    std::lock_guard<std::mutex> lock(m_ModelTableLock);
    return m_ModelTablePending ? NextOfMake(m_LaserRows, static_cast<std::uint32_t>(modelId))
                               : NextOfMake(m_LaserTable, static_cast<std::uint32_t>(modelId));
}

CString T2::GetEdmLongName(int n) const
{
    // The range test comes first and guards the array access. A mode without a command counts as
    // absent even if the record has a name for it, while a length of -1 counts as present.
    return n >= 0 && n < kEdmModeCount && Model.EdmModes[n].Command.Length != 0 ? CString(Model.EdmModes[n].LongName)
                                                                                 : CString();
}

CString T2::GetEdmShortName(int n) const
{
    return n >= 0 && n < kEdmModeCount && Model.EdmModes[n].Command.Length != 0 ? CString(Model.EdmModes[n].ShortName)
                                                                                 : CString();
}

// ---- Capability tests on the working record ---------------------------------------

bool T2::HasModel() const
{
    return Model.ModelId != kNoModelId;
}

// Compares with 0 rather than asking for a positive length, because a slot marked -1 is also a
// command the model has. The tests below do the same.
int T2::CanSearch() const { return HasModel() && Model.SearchCommand.Length != 0; }
int T2::HasAtr() const
{
    return HasModel() && (Model.AtrOnCommand.Length != 0 || Model.AtrOffCommand.Length != 0
                          || Model.FineAdjustCommand.Length != 0);
}
int T2::HasGuideLight() const
{
    return HasModel() && (Model.GuideLightCommand0.Length != 0 || Model.GuideLightCommand1.Length != 0
                          || Model.GuideLightCommand2.Length != 0 || Model.GuideLightCommand3.Length != 0);
}
int T2::HasCompensatorSwitch() const { return HasModel() && Model.CompensatorOffCommand.Length != 0; }
int T2::HasLaserPointer() const
{
    return HasModel() && (Model.LaserPointerOnCommand.Length != 0 || Model.LaserPointerOffCommand.Length != 0);
}
int T2::CanTurn() const { return HasModel() && Model.TurnCommand.Length != 0; }
int T2::CanSetAngle() const { return HasModel() && Model.SetAngleCommand.Length != 0; }
int T2::HasMeasureModes() const
{
    return HasModel() && (Model.SingleModeCommand.Length != 0 || Model.ContinuousModeCommand.Length != 0);
}
int T2::HasTrackPoll() const { return HasModel() && Model.TrackPollCommand.Length != 0; }
int T2::CanQueryIdentity() const
{
    // Here the length has to be positive, so a slot marked -1 does not count. Without an
    // instrument model, a selected laser device is enough.
    if (HasModel())
        return Model.IdentityCommand.Length > 0;
    return Laser.ModelId != kNoModelId;
}
int T2::IsRobotic() const { return HasModel() && Model.IsRobotic != 0; }
int T2::IsLaserRangefinder(int strict) const
{
    // A selected laser device counts whatever strict says. Model 0x1000010 counts only when strict
    // is 0, and the other instruments go by their IsRangefinder field.
    if (Laser.ModelId != kNoModelId)
        return 1;
    if (!HasModel())
        return 0;
    if (Model.ModelId == 0x1000010 && strict)
        return 0;
    return Model.IsRangefinder != 0 || Model.ModelId == 0x1000010;
}
int T2::ReportsTilt() const { return HasModel() && Model.ReportsTilt != 0; }
int T2::HasLevelSingleCommand() const { return HasModel() && Model.LevelSingleCommand.Length != 0; }
int T2::AnglesUsableForTracking() const
{
    // The record's setting alone is not enough: while the measure mode state is 1, the angles are
    // refused for tracking.
    return HasModel() && Model.AnglesForTracking == 1 && MeasureModeState.load() != 1;
}
int T2::GetMeasureTimeout() const
{
    if (!HasModel())
        return 0;
    // The timeout belongs to the command the model has: the measure command's if there is one,
    // otherwise the distance command's.
    return Model.MeasureCommand.Length != 0 ? Model.MeasureTimeout : Model.DistanceTimeout;
}
// All the bits asked for must be set. With options 5, bits 4 gives 5 & 4 = 4 and passes, while
// bits 6 also gives 4 and fails. Asking for 0 passes for any selected model.
int T2::HasSearchOption(int bits) const { return HasModel() && (Model.SearchOptions & bits) == bits; }
int T2::IsEdmModeBuilt(int n) const
{
    // A length of exactly -1 marks the mode as built; a mode with a stored command text or with
    // none answers no.
    return HasModel() && IsValidEdmIndex(n) && Model.EdmModes[n].Command.Length == -1;
}
int T2::HasReflectorlessEdmMode() const
{
    if (!HasModel())
        return 0;
    return std::any_of(std::begin(Model.EdmModes), std::end(Model.EdmModes), [](const EdmModeEntry& e) {
        return e.Command.Length != 0 && e.IsReflectorless == 1;
    });
}
int T2::IsTapeOrFoilEdmMode(int n) const
{
    if (!HasModel() || !IsValidEdmIndex(n))
        return 0;
    // Judged by the long name alone, in lower case, so "Tape" and "TAPE" both match, also inside a
    // longer name. Whether the mode has a command is not asked.
    std::wstring name = Model.EdmModes[n].LongName;
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
    return name.find(L"tape") != std::wstring::npos || name.find(L"foil") != std::wstring::npos;
}
int T2::IsValidEdmIndex(int n) const { return n >= 0 && n < kEdmModeCount; }
int T2::IsModel(int id) const { return HasModel() && Model.ModelId == static_cast<std::uint32_t>(id); }
int T2::IsDisto3DActive() const
{
    // Goes by the laser record that SelectModel filled, and only in instrument mode 256; the next
    // test reads the active profile instead.
    return GetT2Host()->GetInstrumentMode() == kLayoutMode && IsDisto3DModelId(Laser.ModelId);
}
int T2::IsDistoProfileActive()
{
    CProfileBase* profile = GetActiveProfile();
    return profile && IsDistoProfileModelId(profile->Model);
}
int T2::HasLaserPlummetIntensity() const
{
    switch (Model.ModelId) {
    case 0x10001: case 0x10020: case 0x10080: case 0x10100: case 0x10400: case 0x4000010:
    case 0x10000004: case 0x10000008: case 0x10000020: case 0x10000040:
        return 1;
    default:
        return 0;
    }
}

// Refills the list for the working model. The texts are for display, while the value belonging to
// each is kept as item data. Models without a list of steps leave the box empty, and a null box is
// ignored.
void T2::FillLaserPlummetIntensities(CComboBox* combo) const
{
    if (!combo)
        return;
    combo->ResetContent();
    struct Step {
        const wchar_t* Text;
        int Value;
    };
    static const Step geoCom[] = {{L"100%", 100}, {L"80%", 80}, {L"60%", 60}, {L"40%", 40}, {L"20%", 20}, {L"Off", 0}};
    static const Step threeLevels[] = {{L"High", 3}, {L"Medium", 2}, {L"Low", 1}, {L"Off", 0}};
    // The values are step numbers here, so "75%" stands for 3, whereas the first list stores the
    // percentage itself. This list has no "Off" entry.
    static const Step quarters[] = {{L"100%", 4}, {L"75%", 3}, {L"50%", 2}, {L"25%", 1}};
    const Step* steps = nullptr;
    std::size_t count = 0;
    if (IsGeoComModel(Model.ModelId)) {
        steps = geoCom;
        count = std::size(geoCom);
    } else if (Model.ModelId == 0x4000010) {
        steps = threeLevels;
        count = std::size(threeLevels);
    } else if (Model.ModelId == 0x10000004) {
        steps = quarters;
        count = std::size(quarters);
    }
    // With no list chosen the count is 0, so the null steps pointer is not read.
    for (std::size_t i = 0; i < count; ++i) {
        const int item = combo->AddString(steps[i].Text);
        // Uses the position AddString returned, which differs from i if the box sorts its entries.
        combo->SetItemData(item, static_cast<DWORD_PTR>(steps[i].Value));
    }
}
