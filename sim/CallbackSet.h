#pragma once

#include <memory>

#include "platform/android/EEGDelegateInterface.h"
#include "platform/android/HBXFunctionsCallBackInterface.h"
#include "platform/android/MageneDelegateInterface.h"
#include "platform/android/connectionCallBackInterface.h"
#include "platform/android/scanCallBackInterface.h"

namespace sim {

// The five callback objects the link hands over at initialisation. Held and
// called on the plugin thread only; each may be empty.
struct CallbackSet {
    std::shared_ptr<platform::HBXFunctionsCallBackInterface> functions{};
    std::shared_ptr<platform::scanCallBackInterface> scan{};
    std::shared_ptr<platform::connectionCallBackInterface> connection{};
    std::shared_ptr<platform::EEGDelegateInterface> eeg{};
    std::shared_ptr<platform::MageneDelegateInterface> magene{};
};

}  // namespace sim
