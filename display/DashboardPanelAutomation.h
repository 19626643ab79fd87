#pragma once

// The driver's view of the dashboard: `state` of the dashboard adds its live feed, the elapsed-time text, the
// page shown and the zoomed panel; of a zoomable panel whether it is at full size or moving; of a page whether it
// is focused; of the statistics page its two times; of the device information the generation and the contact of
// each electrode in screen order. `find` by component knows the dashboard's types. Main thread only.
class DashboardPanelAutomation {
public:
    // Adds the state fields once per process and the component names to the current driver.
    static void Install();
};
