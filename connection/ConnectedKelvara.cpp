/*
 * Writes the headband's ID to its label, or does nothing without a label.
 */
#include "connection/ConnectedKelvara.h"

void ConnectedKelvara::SetDisplayID(const std::string& id) {
    if (engine::Text* text = displayID.get()) {
        text->SetText("ID " + id);
    }
}
