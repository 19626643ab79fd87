#pragma once

#include <functional>
#include <string>

namespace HBX_SDK_ANDROID {

// Where the BLE controller keeps its connection list files: the application's
// data path followed by "/SaveFile/". Safe to use from any thread.
class BLEConstants {
public:
    // The folder, fixed at the first call.
    static std::string getPATH();

    // Where the application's data path comes from. Without a source it is the
    // running engine's persistent data folder, read at the first getPATH (on the
    // main thread, where the facades first reach the link); tests point it at a
    // folder of their own. Setting it also forgets the folder fixed earlier.
    static void setDataPathSource(std::function<std::string()> source);
    // The application's data path as the source gives it ("" without a source or engine).
    static std::string dataPath();
};

}  // namespace HBX_SDK_ANDROID
