/*
 * Finds the manager, waits until it is ready and then copies its latest values into those of the
 * four texts that are assigned.
 */
#include "app/MagenePanel.h"

#include "runtime/NumberFormat.h"

void MagenePanel::Update() {
    if (!hbxm) {
        hbxm = HBX_Manager::instance();
    }
    const HBX_Manager* manager{hbxm.get()};
    if (manager == nullptr) {
        return;
    }
    // Once true, the flag is not asked for again.
    if (!bIsReady) {
        bIsReady = manager->IsInitCompleted();
        if (!bIsReady) {
            return;
        }
    }
    // One copy serves all four texts, so they show the same reading.
    const MageneData values{manager->GetMageneData()};
    const struct {
        engine::Text* text;
        float value;
    } shown[] = {{Speed.get(), values.Speed},
                 {Distance.get(), values.Distance},
                 {TotalDistance.get(), values.TotalDistance},
                 {Cadence.get(), values.Cadence}};
    for (const auto& s : shown) {
        if (s.text != nullptr) {
            // SetText keeps a text that did not change as it is.
            s.text->SetText(runtime::ToString(s.value));
        }
    }
}
