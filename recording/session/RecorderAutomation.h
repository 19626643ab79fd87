#pragma once

// What the driver reads from the session recorder: the "state" answer of the object that carries it gains
// `Recording`, `currentFileHandled` and `saving` (with the file being saved, and the rows written), and "find"
// takes "EEGRecorder" as a component. Installed by the recorder's first frame; the state fields are added once
// per process. Main thread only.
class RecorderAutomation {
public:
    static void Install();
};
