#pragma once

// What the driver reads from the devices screen: every "state" answer of an object that carries a card, the
// search status, the add-device page, the devices page or the menu gains their fields, "find" takes these types
// as "component", and "layout.check" is available. Install runs whenever a devices screen is built; the state
// fields are added once per process, the commands to the driver of the running host. Main thread only.

class DevicesAutomation {
public:
    static void Install();
};
