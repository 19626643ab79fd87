/*
 * Turns a session's status into a fixed lower-case word; a value other than saved or recovered
 * reads as "damaged".
 */
#include "scenes/SessionsScreenCard.h"

const char* SessionsScreenCard::StatusName(SessionListEntry::Status status) {
    switch (status) {
        case SessionListEntry::Status::Saved:
            return "saved";
        case SessionListEntry::Status::Recovered:
            return "recovered";
        case SessionListEntry::Status::Damaged:
            break;
    }
    return "damaged";
}
