#include "engine/core/Log.h"

int main() {
    engine::Log::Info("kelvara: no scenes yet");
    return 0;
}
