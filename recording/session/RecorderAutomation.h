#pragma once

// What the driver reads from the session recorder: the "state" answer of the object that carries it gains
// `Recording`, `currentFileHandled` and `saving`, with the file being saved, its progress, the raw EEG counters and
// the sessions folder, and "find" takes "EEGRecorder" as a component. Installed when a recorder wakes; the state
// fields are added once per process. Main thread only.
class RecorderAutomation {
public:
    static void Install();
};
