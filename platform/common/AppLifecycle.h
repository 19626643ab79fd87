#pragma once

#include <functional>

namespace platform {

// The application's place on the device: whether it is paused (minimised, in
// the background), whether it has the input focus, and the way out. Screens
// call Quit; the host turns window and dialog events into pause and focus
// changes. Main thread only.
class AppLifecycle {
public:
    virtual ~AppLifecycle() = default;

    // Asks the host to end the application after the current frame.
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    virtual bool IsPaused() const = 0;
    virtual bool HasFocus() const = 0;
};

// What the engine side hears from the host's lifecycle.
struct LifecycleListener {
    std::function<void(bool paused)> onPause;
    std::function<void(bool focused)> onFocus;
    std::function<void()> onQuit;
};

// The lifecycle both hosts use. The focus is the window's focus unless a
// system dialog (the permission dialog) stands in front of the application:
// then the application has lost it, as it does on a phone. Each change is
// reported once; setting a state that holds already reports nothing.
class HostLifecycle final : public AppLifecycle {
public:
    void SetListener(LifecycleListener listener) { listener_ = std::move(listener); }

    void Quit() override;
    bool QuitRequested() const override { return quitRequested_; }
    bool IsPaused() const override { return paused_; }
    bool HasFocus() const override { return windowFocused_ && !paused_ && dialogsOpen_ == 0; }

    // Minimise and restore. Going to the background loses the focus first and
    // then pauses; coming back resumes first and then regains the focus.
    void SetPaused(bool paused);
    void SetWindowFocused(bool focused);
    // A system dialog opened (true) or closed (false) in front of the app.
    void SetDialogOpen(bool open);

private:
    void ReportFocusChange(bool before);

    LifecycleListener listener_;
    bool quitRequested_{false};
    bool paused_{false};
    bool windowFocused_{true};
    int dialogsOpen_{0};
};

}  // namespace platform
