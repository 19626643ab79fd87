/*
 * Gives layout sources a default that marks their key unknown.
 */
#include "engine/gui/ILayoutElement.h"

#include "engine/gui/LayoutKey.h"

namespace engine {

void ILayoutElement::AddLayoutInputs(LayoutKey& key) { key.MarkUnknown(); }

}  // namespace engine
