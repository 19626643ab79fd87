#pragma once

namespace engine {
class GameObject;
}

// Adds the save systems to the persistent systems of the first scene: the SavedKVConnectionsManager (which
// starts the save files). Called by the first scene's builder on its persistent root; a second call (the
// first scene loaded again) adds a manager that removes itself, so the systems never double.
void AddSaveSystems(engine::GameObject& persistentRoot);
