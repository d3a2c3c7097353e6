/*
 * Fills, resets, loads and saves instrument profiles as XML elements, with one shared part and one
 * part per kind of instrument. Each derived Init, Read and Write runs its base counterpart first,
 * and the writers then append to the element that WriteBase returns. Reading overwrites only what
 * the element supplies, so a profile should be freshly initialised before Read, or values of its
 * earlier contents survive. The element and attribute names form the file format and must stay the
 * same in the matching Read and Write. EdmModeIndex takes no part in either and is also held back
 * when profiles are copied.
 */
#include "ProfileT2.h"

#include "SettingsXML.h"

#include <cmath>
#include <tinyxml.h>

// Answers false until it is replaced, so a GeoCOM motorised profile keeps its ordinary port
// defaults unless a driver reports the radio.
std::function<bool()> CProfileT2::LongRangeRadioAvailable = [] { return false; };

namespace {

using X = CSettingsXML;

// The GeoCOM motorised models that default to the long-range radio.
bool IsGeoComMotorised(std::uint32_t model)
{
    // Radio.cpp tests the same ids when it resolves an automatic link. An id added to one list
    // only would make the profile default and the automatic choice disagree.
    switch (model) {
    case 0x10001: case 0x10020: case 0x10080: case 0x10100: case 0x10400:
    case 0x10000002: case 0x10000008: case 0x10000020: case 0x10000040:
        return true;
    default:
        return false;
    }
}

const TiXmlElement* Child(const TiXmlElement* parent, const char* name)
{
    // Passing a null parent through lets callers look up optional elements without a check of
    // their own.
    return parent ? parent->FirstChildElement(name) : nullptr;
}

// Numbers stored as ints in the file but kept unsigned here.
void ReadModel(const TiXmlElement* parent, std::uint32_t* model)
{
    // The id travels as a signed int because WriteBase stores it that way, and the cast back
    // restores the same 32 bits. The caller's model is left alone when the value is not read.
    int value = 0;
    if (X::ReadInt(parent, L"Model", &value))
        *model = static_cast<std::uint32_t>(value);
}

} // namespace

// ---- CProfileBase ------------------------------------------------------------

void CProfileBase::Init()
{
    Description.Empty();
    Model = kNoModelId;
    m_Ports[0].SetDefaults();
    m_Ports[1].SetDefaults();
    TargetHeightPresets = CTH_Data {};
}

void CProfileBase::Reset()
{
    // Init is virtual, so the fields of the derived class are reset as well. It has to come before
    // the model defaults because it resets both ports and would wipe out whatever they set.
    Init();
    ApplyModelDefaults(0);
    ApplyModelDefaults(1);
}

// ReadBase also goes through here, so a long name from the file is cut too: 150 characters become
// the first 149. Assigning Description directly bypasses the limit.
void CProfileBase::SetDescription(const CString& name)
{
    // The stored name has room for 149 characters: a longer one is cut
    // cleanly rather than written past its end.
    Description = name.GetLength() > kProfileNameMax ? name.Left(kProfileNameMax) : name;
}

void CProfileBase::ReadBase(const TiXmlElement* element)
{
    CString name;
    if (X::ReadString(element, L"Description", &name))
        SetDescription(name);
    ReadModel(element, &Model);
    // Ports are matched by their COMSetting attribute and not by position, so their order in the
    // file is free. The index starts at -1 so that a port without a readable attribute is skipped,
    // and when two ports carry the same index the later one is read over the earlier.
    for (const TiXmlElement* port = Child(element, "Port"); port; port = port->NextSiblingElement("Port")) {
        int index = -1;
        if (port->QueryIntAttribute("COMSetting", &index) == TIXML_SUCCESS && (index == 0 || index == 1))
            m_Ports[index].ReadXml(port);
    }
    if (const TiXmlElement* presets = Child(element, "LayoutLocatorTargetHeight")) {
        static const wchar_t* const kHeights[3] = {L"RL_A", L"RL_B", L"RL_C"};
        // Heights are numbered from 1 in the presets but from 0 in the name table, so height 1
        // comes from RL_A and height 3 from RL_C.
        for (int n = 1; n <= 3; ++n) {
            double height = 0.0;
            if (X::ReadDouble(presets, kHeights[n - 1], &height))
                TargetHeightPresets.SetHeight(n, height);
        }
        int selection = 0;
        // A negative selection is refused before the cast, since -1 would become 4294967295 as an
        // unsigned int.
        if (X::ReadInt(presets, L"RL_MODE", &selection) && selection >= 0)
            TargetHeightPresets.SetSelection(static_cast<unsigned int>(selection));
        int enabled = 0;
        if (X::ReadBool(presets, L"AutoLoc", &enabled))
            TargetHeightPresets.SetEnabled(enabled);
    }
}

TiXmlElement* CProfileBase::WriteBase(TiXmlElement* parent, int index) const
{
    // The new element is returned so that a derived Write can add its own values beside the shared
    // ones. Null means that nothing was added, and the derived writers stop on it.
    TiXmlElement* profile = X::AddElement(L"Profile", parent);
    if (!profile)
        return nullptr;
    profile->SetAttribute("Index", index);
    X::WriteString(profile, L"Description", Description);
    X::WriteInt(profile, L"Model", static_cast<int>(Model));
    // WriteXml receives the profile element and the port number, while ReadBase hands ReadXml the
    // Port element itself.
    m_Ports[0].WriteXml(profile, 0);
    m_Ports[1].WriteXml(profile, 1);
    if (TiXmlElement* presets = X::AddElement(L"LayoutLocatorTargetHeight", profile)) {
        X::WriteDouble(presets, L"RL_A", TargetHeightPresets.GetHeight(1));
        X::WriteDouble(presets, L"RL_B", TargetHeightPresets.GetHeight(2));
        X::WriteDouble(presets, L"RL_C", TargetHeightPresets.GetHeight(3));
        X::WriteInt(presets, L"RL_MODE", TargetHeightPresets.GetSelection());
        X::WriteBool(presets, L"AutoLoc", TargetHeightPresets.IsEnabled(0));
    }
    return profile;
}

void CProfileBase::Read(const TiXmlElement* element)
{
    ReadBase(element);
}

void CProfileBase::Write(TiXmlElement* parent, int index) const
{
    WriteBase(parent, index);
}

// ---- CProfileT2 ----------------------------------------------------------------

void CProfileT2::Init()
{
    // The constructor runs Init after the in-class initialisers, so these values win. A default
    // changed here should be changed in the header as well, to keep the two in agreement.
    CProfileBase::Init();
    PrismOffsetFS = PrismOffsetBS = PrismOffsetRF = 0.0;
    PrismOffsetApply = 1;
    TargetHeightTemp = 0.0;
    EdmModeIndex = 0;
    EdmTimeout = -1;
    EdmMin = 0.0;
    EdmMax = 10000.0;
    EdmDistStdDev = 0.01;
    // Single-shot and multi-set tolerances start out equal but are separate fields, each stored
    // under its own name.
    HorzAngle = VertAngle = MultiSetHorzAngle = MultiSetVertAngle = 30.0;
    Distance = MultiSetDistance = 0.01;
    Search = SearchWindow {};
    Radio.Kind = CRadio::KindAutomatic;
    Radio.Channel = 1;
    Radio.AddressStation = 1;
    Radio.AddressRemote = 1;
    EGLLevel = 3;
    UserAtInstrument = 1;
    LevelSecDiv = 30;
    LevelTolerance = 6.0;
    CheckLevel = 0;
    CurrentForesightIndex = CurrentBacksightIndex = 0;
    UserAtrState = UserLockState = 0;
    AutoPoleModel = 0;
    DistOffsetReference = 1;
}

void CProfileT2::ApplyModelDefaults(int final)
{
    // Reset calls this twice, with 0 and then 1. Everything here belongs to the first pass, and
    // the second changes nothing.
    if (final != 0)
        return;
    // Only port setting 0 is adjusted for this model, to 1200 baud with 7 data bits and 1 stop
    // bit; port setting 1 keeps its defaults.
    if (Model == 0x20008) {
        PortSettings& port = m_Ports[0];
        port.Port = 1;
        port.Baud = 1200;
        port.DataBits = 7;
        port.StopBits = 1;
        port.Parity = 2;
    } else if (IsGeoComMotorised(Model) && LongRangeRadioAvailable && LongRangeRadioAvailable()) {
        // Port and radio kind are changed together so that the profile describes one consistent
        // connection.
        m_Ports[0].Port = -3;
        Radio.Kind = CRadio::KindLongRange;
    }
}

void CProfileT2::CopyKeepingEdmMode(const CProfileT2& other)
{
    if (this == &other)
        return;
    // The assignment below replaces every field, so the mode has to be saved first and put back
    // afterwards. With mode 2 here and 5 in the other profile, the result has mode 2 and
    // everything else from the other.
    const int keep = EdmModeIndex;
    *this = other;
    EdmModeIndex = keep;
}

int CProfileT2::GetLevelSecDiv() const
{
    // The setter already turns other values into 30, but the field is public and can be assigned
    // directly, so the check is repeated on reading. A field holding 45 is answered as 30.
    return LevelSecDiv == 20 || LevelSecDiv == 30 || LevelSecDiv == 60 ? LevelSecDiv : 30;
}

void CProfileT2::SetLevelSecDiv(int value)
{
    LevelSecDiv = value == 20 || value == 30 || value == 60 ? value : 30;
}

double CProfileT2::GetLevelTolerance() const
{
    // For these two models the stored tolerance is ignored, though it stays in the field and comes
    // into force again when the model changes.
    if (Model == 0x100004 || Model == 0x100008)
        return 3.333333;
    return (LevelTolerance > 1.0 && LevelTolerance <= 6.0) || LevelTolerance == 0.0 ? LevelTolerance : 6.0;
}

void CProfileT2::SetLevelTolerance(double value)
{
    // The lower bound is exclusive and the upper inclusive: 1.5 and 6.0 are kept, 1.0 and 7.0
    // become 6.0. Zero is accepted as a value of its own.
    LevelTolerance = (value > 1.0 && value <= 6.0) || value == 0.0 ? value : 6.0;
}

void CProfileT2::Read(const TiXmlElement* element)
{
    ReadBase(element);
    if (const TiXmlElement* prism = Child(element, "PrismOffset")) {
        // Only the exact text "Yes" switches the prism constant on.
        const char* apply = prism->Attribute("Apply");
        // A missing attribute keeps the present setting, whereas a present one decides it either
        // way: "yes" in lower case gives 0.
        if (apply)
            PrismOffsetApply = std::string(apply) == "Yes" ? 1 : 0;
        X::ReadDouble(prism, L"FS", &PrismOffsetFS);
        X::ReadDouble(prism, L"BS", &PrismOffsetBS);
        X::ReadDouble(prism, L"RF", &PrismOffsetRF);
    }
    if (const TiXmlElement* edm = Child(element, "EDM")) {
        X::ReadDouble(edm, L"Min", &EdmMin);
        X::ReadDouble(edm, L"Max", &EdmMax);
        // XML names are case-sensitive, so this spelling has to match the one in Write exactly;
        // changing it would also lose the value from files already saved.
        X::ReadInt(edm, L"TimeOUt", &EdmTimeout);
    }
    X::ReadInt(element, L"EGLLevel", &EGLLevel);
    X::ReadDouble(element, L"EDMDistStdDev", &EdmDistStdDev);
    if (const TiXmlElement* tolerance = Child(element, "Tolerance")) {
        X::ReadDouble(tolerance, L"HorzAngle", &HorzAngle);
        X::ReadDouble(tolerance, L"VertAngle", &VertAngle);
        X::ReadDouble(tolerance, L"Distance", &Distance);
        X::ReadDouble(tolerance, L"MultiSetHorzAngle", &MultiSetHorzAngle);
        X::ReadDouble(tolerance, L"MultiSetVertAngle", &MultiSetVertAngle);
        X::ReadDouble(tolerance, L"MultiSetDistance", &MultiSetDistance);
    }
    if (const TiXmlElement* search = Child(element, "Search")) {
        X::ReadInt(search, L"Mode", &Search.Mode);
        X::ReadBool(search, L"Auto", &Search.Auto);
        X::ReadDouble(search, L"RangeHorz", &Search.RangeHorz);
        X::ReadDouble(search, L"RangeVert", &Search.RangeVert);
        X::ReadDouble(search, L"CenterHorz", &Search.CenterHorz);
        X::ReadDouble(search, L"CenterVert", &Search.CenterVert);
    }
    if (const TiXmlElement* radio = Child(element, "Radio")) {
        // The kind is read into a local so that it passes through SetKind, while the channel and
        // addresses are read straight into their fields.
        int kind = Radio.Kind;
        if (X::ReadInt(radio, L"Connection", &kind))
            Radio.SetKind(kind);
        X::ReadInt(radio, L"Channel", &Radio.Channel);
        X::ReadInt(radio, L"AddressStation", &Radio.AddressStation);
        X::ReadInt(radio, L"AddressRemote", &Radio.AddressRemote);
    }
    X::ReadDouble(element, L"TargetHeightTemp", &TargetHeightTemp);
    X::ReadBool(element, L"UserAtInstrument", &UserAtInstrument);
    // Both level values go through their setters, so an out-of-range number in the file is
    // replaced on loading: a division of 45 becomes 30 and a tolerance of 0.5 becomes 6.0.
    int secDiv = LevelSecDiv;
    if (X::ReadInt(element, L"LevelSecDiv", &secDiv))
        SetLevelSecDiv(secDiv);
    double tolerance = LevelTolerance;
    if (X::ReadDouble(element, L"LevelTolerance", &tolerance))
        SetLevelTolerance(tolerance);
    X::ReadBool(element, L"CheckLevel", &CheckLevel);
    X::ReadInt(element, L"CurrentForesightIndex", &CurrentForesightIndex);
    X::ReadInt(element, L"CurrentBacksightIndex", &CurrentBacksightIndex);
    if (const TiXmlElement* aim = Child(element, "TargetAim")) {
        X::ReadBool(aim, L"UserAtrState", &UserAtrState);
        X::ReadBool(aim, L"UserLockState", &UserLockState);
    }
    if (const TiXmlElement* pole = Child(element, "AutoPole"))
        X::ReadInt(pole, L"Model", &AutoPoleModel);
    X::ReadBool(element, L"DistOffsetReference", &DistOffsetReference);
}

void CProfileT2::Write(TiXmlElement* parent, int index) const
{
    TiXmlElement* profile = WriteBase(parent, index);
    if (!profile)
        return;
    if (TiXmlElement* prism = X::AddElement(L"PrismOffset", profile)) {
        // Read compares with exactly "Yes", so this text must not change in case or wording.
        prism->SetAttribute("Apply", PrismOffsetApply ? "Yes" : "No");
        X::WriteDouble(prism, L"FS", PrismOffsetFS);
        X::WriteDouble(prism, L"BS", PrismOffsetBS);
        X::WriteDouble(prism, L"RF", PrismOffsetRF);
    }
    if (TiXmlElement* edm = X::AddElement(L"EDM", profile)) {
        X::WriteDouble(edm, L"Min", EdmMin);
        X::WriteDouble(edm, L"Max", EdmMax);
        X::WriteInt(edm, L"TimeOUt", EdmTimeout);
    }
    X::WriteInt(profile, L"EGLLevel", EGLLevel);
    X::WriteDouble(profile, L"EDMDistStdDev", EdmDistStdDev);
    if (TiXmlElement* tolerance = X::AddElement(L"Tolerance", profile)) {
        X::WriteDouble(tolerance, L"HorzAngle", HorzAngle);
        X::WriteDouble(tolerance, L"VertAngle", VertAngle);
        X::WriteDouble(tolerance, L"Distance", Distance);
        X::WriteDouble(tolerance, L"MultiSetHorzAngle", MultiSetHorzAngle);
        X::WriteDouble(tolerance, L"MultiSetVertAngle", MultiSetVertAngle);
        X::WriteDouble(tolerance, L"MultiSetDistance", MultiSetDistance);
    }
    if (TiXmlElement* search = X::AddElement(L"Search", profile)) {
        X::WriteInt(search, L"Mode", Search.Mode);
        X::WriteBool(search, L"Auto", Search.Auto);
        X::WriteDouble(search, L"RangeHorz", Search.RangeHorz);
        X::WriteDouble(search, L"RangeVert", Search.RangeVert);
        X::WriteDouble(search, L"CenterHorz", Search.CenterHorz);
        X::WriteDouble(search, L"CenterVert", Search.CenterVert);
    }
    if (TiXmlElement* radio = X::AddElement(L"Radio", profile)) {
        X::WriteInt(radio, L"Connection", Radio.Kind);
        X::WriteInt(radio, L"Channel", Radio.Channel);
        X::WriteInt(radio, L"AddressStation", Radio.AddressStation);
        X::WriteInt(radio, L"AddressRemote", Radio.AddressRemote);
    }
    X::WriteDouble(profile, L"TargetHeightTemp", TargetHeightTemp);
    X::WriteBool(profile, L"UserAtInstrument", UserAtInstrument);
    X::WriteInt(profile, L"LevelSecDiv", GetLevelSecDiv());
    // The range rule is repeated here instead of calling GetLevelTolerance, because that would
    // store the fixed 3.333333 of the two special models over the user's own tolerance.
    X::WriteDouble(profile, L"LevelTolerance",
                   (LevelTolerance > 1.0 && LevelTolerance <= 6.0) || LevelTolerance == 0.0 ? LevelTolerance : 6.0);
    X::WriteBool(profile, L"CheckLevel", CheckLevel);
    X::WriteInt(profile, L"CurrentForesightIndex", CurrentForesightIndex);
    X::WriteInt(profile, L"CurrentBacksightIndex", CurrentBacksightIndex);
    if (TiXmlElement* aim = X::AddElement(L"TargetAim", profile)) {
        X::WriteBool(aim, L"UserAtrState", UserAtrState);
        X::WriteBool(aim, L"UserLockState", UserLockState);
    }
    if (TiXmlElement* pole = X::AddElement(L"AutoPole", profile))
        X::WriteInt(pole, L"Model", AutoPoleModel);
    X::WriteBool(profile, L"DistOffsetReference", DistOffsetReference);
}

// ---- CProfileDisto ---------------------------------------------------------------

void CProfileDisto::Init()
{
    CProfileBase::Init();
    WifiNetwork = CWifiNetworkInfo();
    ConnType = 0;
}

void CProfileDisto::Read(const TiXmlElement* element)
{
    ReadBase(element);
    // Without this element the network details stay as they were, and ConnType is still read.
    if (const TiXmlElement* wifi = Child(element, "WifiNetworkInfo"))
        WifiNetwork.ReadXml(wifi);
    X::ReadInt(element, L"ConnType", &ConnType);
}

void CProfileDisto::Write(TiXmlElement* parent, int index) const
{
    TiXmlElement* profile = WriteBase(parent, index);
    if (!profile)
        return;
    // The network information is given the profile element to write into, while ReadXml starts
    // from the WifiNetworkInfo child.
    WifiNetwork.WriteXml(profile);
    X::WriteInt(profile, L"ConnType", ConnType);
}
