#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Text.h"
#include "manager/HBX_Manager.h"

// The Magene sensor's readout on the SDK test screen: once the manager reports its start finished, the speed,
// distance, total distance and cadence of the manager's latest Magene values, every frame. Main thread only.
class MagenePanel final : public engine::Behaviour {
public:
    // Scene data.
    engine::WeakRef<HBX_Manager> hbxm;
    engine::WeakRef<engine::Text> MCUID;
    engine::WeakRef<engine::Text> Speed;
    engine::WeakRef<engine::Text> Distance;
    engine::WeakRef<engine::Text> TotalDistance;
    engine::WeakRef<engine::Text> Cadence;

    bool bIsReady{false};

protected:
    void Update() override;
};
