#pragma once

// The saved device list: every headband ever connected, in order of first connection, and the one whose
// connection was stored last. The list keeps the class library's capacity and modification count, which
// the device list file stores (see runtime::ClassLibraryList). Records are never removed; forgetting a
// headband clears its `remembered`. Plain data, used on the main thread.

#include <memory>

#include "connection/KelvaraProperty.h"
#include "runtime/nrbf/ClassLibraryList.h"
#include "runtime/nrbf/DeviceListDocument.h"

struct ConnectedKelvaraDevices {
    runtime::ClassLibraryList<std::shared_ptr<KelvaraProperty>> savedDevices;
    std::shared_ptr<KelvaraProperty> recentlyConnectedDevice;

    // The stored form. A record that is both an item and the recent device is one record of the file; empty
    // texts are written as the empty string (never null); null items are left out.
    runtime::nrbf::DeviceListDocument ToDocument() const;
    // New records from the stored form; null texts become empty ones, a null list an empty list.
    static ConnectedKelvaraDevices FromDocument(const runtime::nrbf::DeviceListDocument& document);
};
