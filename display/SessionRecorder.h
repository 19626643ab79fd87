#pragma once

// What the dashboard asks of the session recorder. The recorder lives above the dashboard (it reads the panels'
// averages and drives the elapsed-time label), so the dashboard holds it through this interface; the recording
// library's `EEGRecorder` implements it. Main thread only.

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class SessionRecorder : public engine::Behaviour {
public:
    // A recording is open (its files take rows).
    virtual bool GetRecording() const = 0;
    virtual void StartRecording(bool includeRawEEG) = 0;
    // oneFrame: finish the whole file within the call (the application is pausing); otherwise the save runs over
    // the following frames with the saving indicator.
    virtual void EndRecording(bool oneFrame) = 0;
    // A save is still writing its file.
    virtual bool IsSaving() const = 0;

    // Raised when a save is complete.
    engine::Event<> OnRecordSaveFinished;
};
