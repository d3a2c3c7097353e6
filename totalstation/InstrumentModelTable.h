// The instrument model table as data: res/langbase/tsmodels.txt, compiled
// into the base library as the binary resource 3118. ParseInstrumentModelTable
// reads and checks it field by field into the 70 model records and the 2
// laser layout device records.
#pragma once

#include "InstrumentModel.h"

#include <string>
#include <string_view>
#include <vector>

struct InstrumentModelTable {
    std::vector<InstrumentModelRecord> Models;
    std::vector<LaserDeviceRecord> Lasers;
};

// Numbers of records the table must hold.
inline constexpr std::size_t kModelRecordCount = 70;
inline constexpr std::size_t kLaserRecordCount = 2;
// Bytes a command text may hold (the slot keeps a terminating zero).
inline constexpr std::size_t kCommandTextMax = kSlotTextSize - 1;

// Reads the table text. Every line is checked: an unknown field, a value
// out of its range, a command longer than a slot, a field given twice, a
// repeated model id or a wrong number of records refuses the whole table
// (false, with "line N: reason" in error) and leaves `table` untouched.
bool ParseInstrumentModelTable(std::string_view text, InstrumentModelTable& table, std::string& error);
// Where a record of the table text begins: its id, laser device or model,
// the offset of its "model" or "laser" line, and its name.
struct InstrumentTableRow {
    std::uint32_t ModelId = 0;
    bool Laser = false;
    std::size_t At = 0;
    std::wstring Name;
};

// Reads and checks the table text as ParseInstrumentModelTable does but keeps
// no record: true exactly when ParseInstrumentModelTable accepts the text.
// rows, when given, receives where each record begins, in table order.
bool CheckInstrumentModelTable(std::string_view text, std::string& error,
                               std::vector<InstrumentTableRow>* rows = nullptr);
// Reads the one record of a checked table text that a row of its check
// names into *model or *laser; false when it is not there.
bool ReadInstrumentTableRecord(std::string_view text, const InstrumentTableRow& row, InstrumentModelRecord* model,
                               LaserDeviceRecord* laser);

// The command slot of the record with that field name ("WakeCommand", ...);
// null for another name.
const CommandSlot* FindCommandSlot(const InstrumentModelRecord& record, std::string_view name);

// Laser-device profile models: the angle encoder, the rangefinders and the
// laser layout devices; and the 3D laser layout devices alone.
bool IsDistoProfileModelId(std::uint32_t id);
bool IsDisto3DModelId(std::uint32_t id);
