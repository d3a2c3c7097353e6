// BlueZ's library is loaded when a Bluetooth device is first searched for or
// its serial-port channel looked up, not when the program starts: a start
// that uses no Bluetooth device should not load and relocate it.
//
// Included by the BlueZ back-end after BlueZ's headers: each library function
// it calls is then a name for the entry found in the loaded library. Callers
// ask BlueZLoad() first; it is false, with BlueZLoadError() saying why, when
// the library cannot be loaded.
#pragma once

#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>

#include <string>

// Every BlueZ entry the back-end reaches.
#define VL_BLUEZ_FUNCTIONS(X)                                                                                         \
    X(bt_free)                                                                                                        \
    X(hci_get_route)                                                                                                  \
    X(hci_inquiry)                                                                                                    \
    X(hci_open_dev)                                                                                                   \
    X(hci_read_remote_name)                                                                                           \
    X(sdp_close)                                                                                                      \
    X(sdp_connect)                                                                                                    \
    X(sdp_get_access_protos)                                                                                          \
    X(sdp_get_proto_port)                                                                                             \
    X(sdp_list_append)                                                                                                \
    X(sdp_list_free)                                                                                                  \
    X(sdp_record_free)                                                                                                \
    X(sdp_service_search_attr_req)                                                                                    \
    X(sdp_uuid16_create)

namespace vl::bluez {

struct Functions {
#define VL_BLUEZ_MEMBER(name) decltype(&::name) name;
    VL_BLUEZ_FUNCTIONS(VL_BLUEZ_MEMBER)
#undef VL_BLUEZ_MEMBER
};

inline constexpr const char* kLibrary = "libbluetooth.so.3";

// Loads the library and finds every entry, once; false, with BlueZLoadError
// set, when the library or an entry is missing (tried again on the next call).
bool BlueZLoad();
std::string BlueZLoadError();
// The entries; only after BlueZLoad() gave true.
const Functions& BlueZ();

// One attempt with the named library, kept by the caller on success; false
// with *error saying what is missing and how to install it.
bool BlueZLoadFrom(const char* library, Functions& out, std::string* error);

} // namespace vl::bluez

#ifndef VL_BLUEZ_LOADER
#define VL_BLUEZ_REDIRECT(name) (::vl::bluez::BlueZ().name)
#define bt_free VL_BLUEZ_REDIRECT(bt_free)
#define hci_get_route VL_BLUEZ_REDIRECT(hci_get_route)
#define hci_inquiry VL_BLUEZ_REDIRECT(hci_inquiry)
#define hci_open_dev VL_BLUEZ_REDIRECT(hci_open_dev)
#define hci_read_remote_name VL_BLUEZ_REDIRECT(hci_read_remote_name)
#define sdp_close VL_BLUEZ_REDIRECT(sdp_close)
#define sdp_connect VL_BLUEZ_REDIRECT(sdp_connect)
#define sdp_get_access_protos VL_BLUEZ_REDIRECT(sdp_get_access_protos)
#define sdp_get_proto_port VL_BLUEZ_REDIRECT(sdp_get_proto_port)
#define sdp_list_append VL_BLUEZ_REDIRECT(sdp_list_append)
#define sdp_list_free VL_BLUEZ_REDIRECT(sdp_list_free)
#define sdp_record_free VL_BLUEZ_REDIRECT(sdp_record_free)
#define sdp_service_search_attr_req VL_BLUEZ_REDIRECT(sdp_service_search_attr_req)
#define sdp_uuid16_create VL_BLUEZ_REDIRECT(sdp_uuid16_create)
#endif
