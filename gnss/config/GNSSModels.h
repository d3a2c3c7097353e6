// The receiver model catalogue: the record of one receiver model, the list
// of makes and the catalogue table. The table is data (res/langbase/
// gnssmodels.txt, compiled into the base library as binary resource 71700),
// read and checked into the rows kept here when a list of them is first
// needed; a single model's record is found in the table without keeping the
// other rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// One receiver model and what the program may ask of it. Texts are
// zero-terminated; a text field of N characters holds at most N-1.
struct GNSSModelRecord {
    std::uint32_t ModelId = 0;            // make in the upper 16 bits
    wchar_t Name[100] = {};
    int Modes = 0;                        // 4 rover, 16 reference
    int BluetoothOption = 0;              // the receiver may be reached over Bluetooth
    int PortMask = 0;                     // bit 2 << i offers PortNames[i]; 1 alone hides the list
    int AutoBaudRate = 0;                 // the rate an automatic baud setting switches to
    int FixedPort = 0;
    int DefaultPort = 0, DefaultBaud = 0, DefaultDataBits = 0, DefaultStopBits = 0, DefaultParity = 0;
    int DefaultFlow = 0;
    wchar_t PortNames[10][20] = {};
    wchar_t InfoLabels[28][50] = {};      // receiver information lines: 3, 10 and 15 labels
    int Antennas[4] = {};                 // antenna catalogue ids; the first is the default
    int UpdateRates = 0;                  // position rate codes offered: 1, 2, 4
    int KeepRunningLink = 0;
    int LinkSetupOnConnect = 0;
    int LinkModes = 0;                    // correction link kinds allowed
    int LinkCapabilities = 0;             // bit 0: the receiver's own link runs as rover (cleared as reference)
    int DataPortKind = 0;                 // 2: the controller's separate correction port is not used
    int InternalPorts = 0;
    int RadioBaudSettable = 0;
    int RadioPorts = 0, MobilePorts = 0, InternetPorts = 0, SerialPorts = 0;
    int BaudRates = 0;
    int ParitySettable = 0, DataBitsSettable = 0, StopBitsSettable = 0;
    int FlowControls = 0;
    int CorrectionFormats = 0;
    wchar_t CustomFormatName[100] = {};
    int RtcmUsages = 0;
    int RadioModels = 0;
    int InternalPortRadios = 0;           // also the built-in radio a receiver reports
    int ModemFlag = 0;                    // the receiver's modem needs time after rover mode
    int MobileModels = 0;
    int MobileAntennaExt = 0;
    int MobileModes = 0;
    int MobileCaps = 0;
    int MobileMountPointMenu = 0;
    int InternetModes = 0;
    int InternetRover = 0, InternetReference = 0;
    int WiFiModes = 0;
    int WiFiMountPointMenu = 0;
    int LBandOptions = 0;
    int LogFormats = 0;                   // 0 none, 1 native, 2 RINEX 2, 4 RINEX 3; 8, 16, 32
    wchar_t NativeFormatName[100] = {};
    int LogFileNameLength = 0;
    int LogIntervals = 0;
    int LogFileList = 0, LogFormatMemory = 0, LogAppend = 0, LogAutoStart = 0, LogDeleteAll = 0,
        LogDeleteOne = 0, LogStatusFromReceiver = 0, PostProcessOption = 0;
    wchar_t ServiceNamesA[3][30] = {};    // solution bits 0x100, 0x200, 0x400
    int ServiceCodesA[3] = {};
    wchar_t ServiceNamesB[3][30] = {};    // solution bits 0x1000, 0x2000, 0x4000
    int ServiceCodesB[3] = {};
    wchar_t ServiceNamesC[3][30] = {};    // solution bits 0x10000, 0x20000, 0x40000
    int ServiceCodesC[3] = {};
    int SolutionTypes = 0;
    int ElevationMaskOption = 0;
    int ReferenceIdCapable = 0;
    int ReferenceIdForBase = 0;
    int TerminalAvailable = 0;
    int NmeaSentences = 0;
    int NmeaVersions = 0;
    int NmeaPorts = 0;
    int ControllerPort = 0;
    int NmeaBaudRates = 0;
    int NmeaRates = 0;

    // The service name and code of a solution-bit group (0 A, 1 B, 2 C) and
    // position (0-2); empty and 0 outside.
    const wchar_t* ServiceName(int group, int index) const;
    int ServiceCode(int group, int index) const;
    wchar_t* ServiceNameSlot(int group, int index);
};

// Copies a text into a field of N characters, cut to N-1 and terminated.
template <std::size_t N> void CopyModelText(wchar_t (&field)[N], const wchar_t* text)
{
    std::size_t n = 0;
    for (; text && text[n] != 0 && n + 1 < N; ++n)
        field[n] = text[n];
    for (std::size_t i = n; i < N; ++i)
        field[i] = 0;
}

// The make of a model id.
inline std::uint32_t GetReceiverMake(std::uint32_t id) { return id & 0xFFFF0000u; }

struct GNSSMake {
    std::uint32_t Code = 0;
    std::wstring Text;
};

// The catalogue: the makes in list order and the model rows in table order.
class ReceiverCatalogue {
public:
    static constexpr unsigned kTableResource = 71700;
    static constexpr std::size_t kMakeCount = 51;
    static constexpr int kKindRover = 4;
    static constexpr int kKindReference = 16;

    // Reads a table text. Every line is checked; an unknown field, a value
    // out of range, a text longer than its field, a repeated model id, a
    // make not in the list, a row without a field that must be named, or a
    // wrong number of makes refuses the whole text (false, "line N: why" in
    // error) and leaves the catalogue as it was.
    bool Load(std::string_view text, std::string& error);
    bool IsLoaded() const { return !m_Models.empty(); }

    const std::vector<GNSSMake>& Makes() const { return m_Makes; }
    const std::vector<GNSSModelRecord>& Models() const { return m_Models; }

    // The row chosen for a model id and instrument kinds: the first row of
    // that id serving every kind bit (any row of the id for kind 0), else
    // the first row of its make doing so; null when there is none.
    // Its position in Models(), -1 when there is none.
    int Find(std::uint32_t id, int kindMask) const;
    // 1 when a row of the make serves every bit of kindMask.
    int IsMakeAvailable(int kindMask, std::uint32_t make) const;
    // Changes the instrument kinds a row serves.
    void SetModes(int index, int modes);

    // The row Find would choose in a table text, read and checked whole as
    // Load does but keeping only that row; false when the text is refused
    // or there is no such row.
    static bool FindInTable(std::string_view text, std::uint32_t id, int kindMask, GNSSModelRecord& out);

    // The program's catalogue, read from the base library the first time it
    // is needed (empty while the base library is not there).
    static ReceiverCatalogue& Program();
    // The program's row Find would choose, from the read catalogue, or
    // while it is not read, found in the base library's table without
    // reading the catalogue. The caller holds Lock().
    static bool ProgramModel(std::uint32_t id, int kindMask, GNSSModelRecord& out);
    // Guards the program's catalogue rows, which the debug rule changes.
    static std::mutex& Lock();

private:
    // How Read hands on the rows. Whole: every row is read and checked and
    // handed on complete. Check: every row is checked, but only a row's id,
    // kinds and name are handed on (its other fields are left as the
    // previous rows had them). OneRow: the text begins at a row of a checked
    // table, and that row alone is read and handed on complete.
    enum class ReadMode { Whole, Check, OneRow };
    // Reads and checks a table text, giving each model row and where its
    // "model" line begins to onModel in table order, and the makes in list
    // order.
    static bool Read(std::string_view text, std::string& error, std::vector<GNSSMake>& makes,
                     const std::function<void(const GNSSModelRecord&, std::size_t)>& onModel, ReadMode mode);
    // Checks a table text and keeps its makes, the ids and kinds of its rows
    // and where each row begins, but not the rows (IsLoaded stays false);
    // false and no rows when the text is refused. The text must stay while
    // the index is used.
    bool Index(std::string_view text);
    // The row at a position of the index, read from the indexed text.
    bool IndexedRow(int index, GNSSModelRecord& out) const;
    static ReceiverCatalogue& Program(bool read);

    struct Key {
        std::uint32_t Id;
        int Modes;
    };
    std::vector<GNSSMake> m_Makes;
    std::vector<GNSSModelRecord> m_Models;
    std::vector<Key> m_Keys;   // ids and kinds of the rows, scanned by Find
    // Indexed but unread: where each row begins in the indexed text.
    std::vector<std::size_t> m_RowAt;
    // The indexed text: the base library's table, seen in place.
    std::string_view m_IndexedTable;
};
