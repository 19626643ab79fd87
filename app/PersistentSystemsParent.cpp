/*
 * Takes the persistent singleton slot on waking and gives it back on destruction.
 */
#include "app/PersistentSystemsParent.h"

#include "engine/core/PersistentSingleton.h"

PersistentSystemsParent* PersistentSystemsParent::instance() {
    return engine::PersistentSingleton<PersistentSystemsParent>::instance();
}

// The result of the claim is not needed, as nothing follows it here.
void PersistentSystemsParent::Awake() { engine::PersistentSingleton<PersistentSystemsParent>::Claim(this); }

void PersistentSystemsParent::OnDestroy() { engine::PersistentSingleton<PersistentSystemsParent>::Release(this); }
