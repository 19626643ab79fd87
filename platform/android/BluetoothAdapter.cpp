#include "platform/android/BluetoothAdapter.h"

#include <mutex>

#include "platform/android/BluetoothAdapterStandIn.h"

namespace platform {

namespace {

struct CurrentAdapter {
    std::mutex mutex;
    std::shared_ptr<BluetoothAdapter> set;
    std::shared_ptr<BluetoothAdapter> standIn;
};

CurrentAdapter& Holder() {
    static CurrentAdapter holder;
    return holder;
}

}  // namespace

std::shared_ptr<BluetoothAdapter> BluetoothAdapter::Current() {
    CurrentAdapter& holder = Holder();
    std::lock_guard lock{holder.mutex};
    if (holder.set) {
        return holder.set;
    }
    if (!holder.standIn) {
        holder.standIn = std::make_shared<BluetoothAdapterStandIn>(true);
    }
    return holder.standIn;
}

void BluetoothAdapter::SetCurrent(std::shared_ptr<BluetoothAdapter> adapter) {
    CurrentAdapter& holder = Holder();
    std::lock_guard lock{holder.mutex};
    holder.set = std::move(adapter);
}

}  // namespace platform
