// The instrument model record: one supported model's identity, line settings,
// framing and command slots. The driver copies the selected record into
// itself and drives the instrument only through that copy.
#pragma once

#include <cstdint>
#include <cstring>

// Model id: make code in the high 16 bits, one bit per model of the make in
// the low 16. This value means "no total-station model selected".
inline constexpr std::uint32_t kNoModelId = 0x88880000u;
// The manual/demo record.
inline constexpr std::uint32_t kDemoModelId = 0x1u;
// A reading not (yet) received.
inline constexpr double kUnsetValue = -99999999.0;

inline constexpr int kSlotTextSize = 152;
inline constexpr int kModelNameSize = 150;
inline constexpr int kEdmModeCount = 15;

// One command: up to 152 bytes (control characters and NUL allowed) and its
// Length: > 0 bytes to send, 0 the model has no such command, -1 the text is
// composed at run time by the operation that sends it.
struct CommandSlot {
    char Text[kSlotTextSize] = {};
    int Length = 0;

    // Stores bytes as the slot's text and Length; false (slot unchanged)
    // when they do not fit.
    bool Set(const char* bytes, int length)
    {
        if (length < 0 || length > kSlotTextSize)
            return false;
        std::memset(Text, 0, sizeof Text);
        if (length > 0)
            std::memcpy(Text, bytes, static_cast<std::size_t>(length));
        Length = length;
        return true;
    }
    bool Set(const char* text) { return Set(text, static_cast<int>(std::strlen(text))); }
    void Clear() { Set("", 0); }
    bool Has() const { return Length != 0; }
};

struct EdmModeEntry {
    wchar_t LongName[kModelNameSize] = {};
    wchar_t ShortName[kModelNameSize] = {};
    CommandSlot Command;
    int IsReflectorless = 0;
    int UseTrackValues = 0;
};

struct InstrumentModelRecord {
    std::uint32_t ModelId = kNoModelId;
    int BaudRate = 9600;
    int DataBits = 8;
    int StopBits = 1;
    int Parity = 0;
    wchar_t ModelName[kModelNameSize] = {};
    int IsRangefinder = 0;
    int FrameMode = 2;
    int ReadIntervalTimeout = -1;
    double PostWriteDelay = 0.0;
    char CommandSeparator = 0;
    char ReplyTerminators[3] = {};
    int ReplyTimeout = 2;
    int SendAttempts = 0;
    char PauseMarker = 0;
    int PauseMs = 0;
    CommandSlot WakeCommand;
    int WakeDelay = 0;
    int WakeAttempts = 0;
    int WakePulse = 0;
    CommandSlot WakeCommand2;
    int WakeDelay2 = 0;
    int WakeAttempts2 = 0;
    int WakePulse2 = 0;
    CommandSlot SetupCommand;
    CommandSlot SetupCommand2;
    CommandSlot LevelSingleCommand;
    int LevelSingleTimeout = 0;
    CommandSlot LevelReadCommand;
    CommandSlot LevelStartCommand;
    CommandSlot LevelStopCommand;
    int AnglesForTracking = 0;
    CommandSlot AnglesCommand;
    int AnglesTimeout = 0;
    CommandSlot DistanceStartCommand;
    CommandSlot DistanceCommand;
    int DistanceTimeout = 0;
    int DistanceResend = 0;
    double DistanceDelay = 0.0;
    CommandSlot ClearCommand;
    CommandSlot MeasureCommand;
    int MeasureTimeout = 0;
    CommandSlot LaserPointerOffCommand;
    CommandSlot LaserPointerOnCommand;
    CommandSlot GuideLightCommand0;
    CommandSlot GuideLightCommand1;
    CommandSlot GuideLightCommand2;
    CommandSlot GuideLightCommand3;
    CommandSlot SearchSetupCommand;
    CommandSlot SearchCommand;
    int SearchTimeout = 0;
    int SearchResend = 0;
    CommandSlot StopCommand;
    CommandSlot SearchWindowCommand;
    CommandSlot SearchRangeCommand;
    int SearchOptions = 0;
    CommandSlot LockOffCommand;
    CommandSlot LockOnCommand;
    int LockTimeout = 0;
    CommandSlot LockStatusCommand;
    CommandSlot AtrOffCommand;
    CommandSlot AtrOnCommand;
    CommandSlot AtrStatusCommand;
    CommandSlot FineAdjustCommand;
    CommandSlot TurnCommand;
    int TurnTimeout = 0;
    int TurnResend = 0;
    CommandSlot SetAngleCommand;
    CommandSlot SingleModeCommand;
    CommandSlot ContinuousModeCommand;
    CommandSlot TrackMeasureCommand;
    CommandSlot TrackPollCommand;
    int EdmModeAlwaysSend = 0;
    EdmModeEntry EdmModes[kEdmModeCount];
    CommandSlot PrismTargetCommand;
    CommandSlot ReflectorlessTargetCommand;
    CommandSlot PrismConstantCommand;
    double PrismConstantDelay = 0.0;
    int PrismConstantOnRequestOnly = 0;
    int ReportsTilt = 0;
    int IsRobotic = 0;
    CommandSlot IdentityCommand;
    int IdentityTimeout = 0;
    int SyncSettingsOnConnect = 0;
    CommandSlot CloseCommand;
    CommandSlot CloseCommand2;
    CommandSlot CompensatorOffCommand;
    CommandSlot CompensatorOnCommand;
    CommandSlot InstrumentHeightCommand;
    CommandSlot InstrumentHeightQueryCommand;
};

// One 3D laser layout device.
struct LaserDeviceRecord {
    std::uint32_t ModelId = kNoModelId;
    wchar_t ModelName[kModelNameSize] = {};
    int Flags[4] = {};
};
