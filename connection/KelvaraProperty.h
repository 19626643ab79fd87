#pragma once

// One saved headband of the device list. Records are shared objects: the saved list, its recently connected
// device and the cards that show them hold the same record through std::shared_ptr, as they would hold one
// object; after every save and reload the list holds new records and old holders keep the old ones.

#include <string>

struct KelvaraProperty {
    std::string address;      // Bluetooth address; the key of the list
    std::string kvType;       // headband version text; the application writes it empty
    std::string id;           // MCU ID
    std::string shortenedId;  // the short ID shown to the user
    bool remembered{false};   // false once the user has forgotten the headband
    std::string dateSaved;    // last connection date, "MM | dd | yyyy"
    std::string timeSaved;    // last connection time, "HH : mm : ss"
};
