#pragma once

#include <string>

namespace HBX_SDK_ANDROID {

// The EEG controller's folder: "" until getPATH fills it once with the application's
// data path followed by "/SaveFile/" (the folder of BLEConstants). Safe to use from
// any thread.
class EEGConstants {
public:
    static std::string getPATH();
    // Fills the folder when it is still "", without handing out a copy: the EEG
    // controller makes sure of it on every delivery.
    static void ensurePATH();
    // The folder as it stands: "" before the first getPATH.
    static std::string PATH();
    // Back to "" (a new process); the next getPATH fills it again.
    static void reset();
};

}  // namespace HBX_SDK_ANDROID
