#pragma once

// The graphs screen of the main scenes: a closer look at the headband's signals through the session controller
// (useEEG) and its mesh graphs. A title bar with back and the recording controls (record, and whether each
// recording gets a time-stamped folder of its own or replaces the last one), a tab per page, and three pages: the
// raw EEG of each of the four channels, the five band powers of the third channel, and relaxation, attention and
// mental workload with the marks of their recent highest, average and lowest value. The pages show while a
// headband is connected; otherwise a hint says to connect one. Laid out for the device profile; starts hidden.
// Built inside a scene builder on the screen's canvas, over the pages built before it. Main thread only.

#include "engine/core/GameObject.h"
#include "engine/gui/Button.h"

class useEEG;

class GraphsScreen {
public:
    struct Options {
        // The phone's larger type and touch targets.
        bool phone{false};
    };

    // Builds the screen under `canvas` (hidden) and returns its root, "graphsScreen", which carries the
    // controller.
    static engine::GameObject& Build(engine::GameObject& canvas, const Options& options);
    // A button (the dashboard's openGraphsButton) that opens the screen.
    static void ConnectOpenButton(engine::Button& button, engine::GameObject& screen);
    static void Open(engine::GameObject& screen);
    // Ends a running recording and hides the screen; the controller gives the data kinds back to the manager.
    static void Close(engine::GameObject& screen);

    static constexpr const char* kRootName{"graphsScreen"};
    // The driver's commands: open and close the screen, and read it back.
    static constexpr const char* kOpenCommand{"graphs.open"};
    static constexpr const char* kCloseCommand{"graphs.close"};
    static constexpr const char* kStateCommand{"graphs.state"};

    static constexpr const char* kBackPicture{"pictures/graphs/back.svg"};
    static constexpr const char* kRecordPicture{"pictures/graphs/record.svg"};
    static constexpr const char* kCheckPicture{"pictures/graphs/check.svg"};
    // The icon of the button that opens the screen.
    static constexpr const char* kGraphPicture{"pictures/graphs/graph.svg"};
};
