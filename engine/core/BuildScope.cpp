/*
 * Opens a build on the current engine and closes it on destruction.
 */
#include "engine/core/BuildScope.h"

#include "engine/core/Engine.h"

namespace engine {

BuildScope::BuildScope() { Engine::Current().BeginBuild(); }

BuildScope::~BuildScope() { Engine::Current().EndBuild(); }

}  // namespace engine
