/*
 * Turns pause, window and dialog changes into listener calls. Each setter reads HasFocus before it
 * changes its field, then ReportFocusChange compares that with the new value, so a change that
 * leaves the overall focus alone stays silent.
 */
#include "platform/common/AppLifecycle.h"

namespace platform {

void HostLifecycle::Quit() {
    if (quitRequested_) {
        return;
    }
    quitRequested_ = true;
    if (listener_.onQuit) {
        listener_.onQuit();
    }
}

void HostLifecycle::ReportFocusChange(bool before) {
    const bool now = HasFocus();
    if (now != before && listener_.onFocus) {
        listener_.onFocus(now);
    }
}

void HostLifecycle::SetPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    // Must be read before paused_ changes. If the window is already unfocused, before and after
    // are both false and only onPause is called.
    const bool focusBefore = HasFocus();
    if (paused) {
        // The focus goes before the pause, as it does when a phone sends the
        // application to the background.
        paused_ = true;
        ReportFocusChange(focusBefore);
        if (listener_.onPause) {
            listener_.onPause(true);
        }
    } else {
        paused_ = false;
        if (listener_.onPause) {
            listener_.onPause(false);
        }
        ReportFocusChange(focusBefore);
    }
}

void HostLifecycle::SetWindowFocused(bool focused) {
    const bool before = HasFocus();
    windowFocused_ = focused;
    ReportFocusChange(before);
}

void HostLifecycle::SetDialogOpen(bool open) {
    const bool before = HasFocus();
    // Dialogs are counted: with two open, closing one leaves 1 and the focus stays lost. A close
    // at 0 is ignored.
    if (open) {
        ++dialogsOpen_;
    } else if (dialogsOpen_ > 0) {
        --dialogsOpen_;
    }
    ReportFocusChange(before);
}

}  // namespace platform
