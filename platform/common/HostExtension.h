#pragma once

namespace platform {

// Something a build installs into its host for the whole run of the host's engine, in place of what the device
// would offer: the desktop's virtual headband behind the Java bridge is one. The host makes it after its engine
// and its driver and before the first scene loads, and destroys it after the app has quit and before the engine
// and the driver go, so nothing the extension put in place outlives the engine it was put into. Main thread only.
class HostExtension {
public:
    virtual ~HostExtension() = default;
};

}  // namespace platform
