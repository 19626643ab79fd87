#pragma once

// What the driver reads from the fitting check: the "state" answer of the object that carries the check gains
// its stage, its counters, the pop-up it shows and each electrode's contact and impedance status, and "find"
// takes "SignalQualityCheck" as a component; "headband.send" sends the band a command as another part of the app
// would, so that a journey can make the band's answers cross the check's own. Install runs whenever a screen with a
// check is built; the state fields are added once per process. Main thread only.

class SignalAutomation {
public:
    static void Install();
};
