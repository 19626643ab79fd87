#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "recording/SessionList.h"

// A card of the sessions list: the session it shows, so the page knows which one a tap opens and the driver can
// read it ("state" gives its stamp, status and whether raw EEG exists). Lives on the card's object, which the
// page rebuilds at every refresh. Main thread only.
class SessionsScreenCard final : public engine::Behaviour {
public:
    SessionListEntry entry;

    static const char* StatusName(SessionListEntry::Status status);
};
