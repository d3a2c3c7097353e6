// A small property bag: named values a capture source is told its device
// through ("VCapName"), with the reference counting and interface answers
// of the system's property bag. The values are a small variant of ours
// (empty, 32-bit integer or counted wide string), the names and strings
// owned copies.
#pragma once

#include "WinTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace camera_bag {

inline constexpr HRESULT kOk = 0;
inline constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT kPointer = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x8007000Eu);

// The interfaces a bag can be asked for.
enum class InterfaceId { Unknown, PropertyBag, PersistPropertyBag };

struct Variant {
    enum Type : std::uint16_t { Empty = 0, Int32 = 3, String = 8 };
    Type type = Empty;
    std::int32_t intValue = 0;
    std::wstring stringValue;
};

// Copies the value: the destination's old value is dropped first.
HRESULT VariantCopy(Variant& destination, const Variant& source);

} // namespace camera_bag

class CPropertyBag {
public:
    CPropertyBag();
    CPropertyBag(const CPropertyBag&) = delete;
    CPropertyBag& operator=(const CPropertyBag&) = delete;

    // The bag itself (one more reference) for the property-bag interface;
    // none and kNoInterface for any other, the base interface included;
    // kPointer without an out pointer.
    HRESULT QueryInterface(camera_bag::InterfaceId id, void** out);
    long AddRef();
    // At 0 the bag frees itself; a count of -1 is left alone (0 returned).
    long Release();
    // The newest value of that name (names compared exactly); a name never
    // written answers kOk and leaves the value as it was.
    HRESULT Read(const wchar_t* name, camera_bag::Variant* value, void* errorLog);
    // A new entry in front: an older one of the same name stays, shadowed.
    HRESULT Write(const wchar_t* name, const camera_bag::Variant* value);

private:
    ~CPropertyBag();
    struct Entry {
        camera_bag::Variant value;
        std::wstring name;
        std::unique_ptr<Entry> next;
    };
    std::atomic<long> m_References{1};
    std::unique_ptr<Entry> m_pFirst;
};
