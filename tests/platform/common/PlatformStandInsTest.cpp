/*
 * Checks the desktop versions of what a phone gives an app: screen, address opener, lifecycle,
 * permissions with their dialog, and the set of services that holds such parts. The tests call the
 * parts directly and read back their state, the captured log or a list of recorded calls. Order
 * matters in many of them: lifecycle calls must come in a phone's order, and a permission dialog
 * opens only when a frame begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/android/DesktopPermissions.h"
#include "platform/common/AppLifecycle.h"
#include "platform/common/DeviceScreen.h"
#include "platform/common/PermissionDialogView.h"
#include "platform/common/PlatformServices.h"
#include "platform/common/UrlOpener.h"

namespace platform {
namespace {

TEST(DeviceScreenTest, ProfilesGiveSizeAndDensityAndRotationSwapsTheAxes) {
    DeviceScreen tablet{DeviceProfile::Tablet()};
    EXPECT_EQ(tablet.Width(), 1920);
    EXPECT_EQ(tablet.Height(), 1200);
    // The density is a computed fraction, so it is compared within a hundredth and not for
    // equality.
    EXPECT_NEAR(tablet.Dpi(), 224.17F, 0.01F);
    EXPECT_NEAR(DeviceProfile::Phone().DotsPerInch(), 392.80F, 0.01F);

    // The profile describes the device held in landscape; portrait swaps 1920 x 1200 to 1200 x
    // 1920.
    tablet.SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(tablet.Width(), 1200);
    EXPECT_EQ(tablet.Height(), 1920);

    // The landscape lock: rotation allowed in landscape only.
    tablet.SetOrientation(ScreenOrientation::LandscapeRight);
    tablet.SetAutorotate(AutorotateSettings{false, false, true, true});
    // AutoRotation is a request and not a position. The requested value keeps it, while the
    // current orientation is always a real one; LandscapeRight is among those allowed, so the
    // screen stays as it is.
    tablet.SetOrientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(tablet.RequestedOrientation(), ScreenOrientation::AutoRotation);
    EXPECT_EQ(tablet.CurrentOrientation(), ScreenOrientation::LandscapeRight);
    EXPECT_EQ(tablet.Width(), 1920);

    // The opposite case: this screen stands in portrait when only landscape is allowed, so turning
    // automatic rotation on has to move it, and the width is the long side again.
    DeviceScreen held{DeviceProfile::Phone()};
    held.SetOrientation(ScreenOrientation::Portrait);
    held.SetAutorotate(AutorotateSettings{false, false, true, true});
    held.SetOrientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(held.CurrentOrientation(), ScreenOrientation::LandscapeLeft) << "portrait is not allowed any more";
    EXPECT_EQ(held.Width(), 2400);
}

TEST(UrlOpenerTest, OnlyWebAddressesWithAHostAreOpened) {
    static const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://example.org/help?x=1", true},
        {"HTTP://example.org", true},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"https://exa mple.org", false},
        {"https://example.org/\nSet-Cookie", false},
        {"", false},
    };
    engine::ScopedLogCapture log;
    RecordingUrlOpener opener;
    // Built from the rows that should open, in their order. The comparison therefore also shows
    // that refused addresses leave no record and that accepted ones are passed on unchanged, with
    // "HTTP" still in capitals.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(opener.OpenUrl(c.address), c.opened);
        if (c.opened) {
            expected.emplace_back(c.address);
        }
    }
    EXPECT_EQ(opener.Opened(), expected);
    EXPECT_TRUE(log.Has("Refusing to open an address that is not http or https: file:///etc/passwd"));
    EXPECT_TRUE(log.Has("Opening address https://example.org/help?x=1"));
}

// Records the engine-side lifecycle calls in order.
struct LifecycleSpy {
    std::vector<std::string> calls;
    // The callbacks hold a pointer to this spy, so it has to outlive the lifecycle that calls
    // them. In the test below it is declared first and so destroyed last.
    LifecycleListener Listener() {
        return LifecycleListener{[this](bool p) { calls.push_back(p ? "pause" : "resume"); },
                                 [this](bool f) { calls.push_back(f ? "focus" : "unfocus"); },
                                 [this] { calls.push_back("quit"); }};
    }
};

// Focus goes before the pause and comes back after the resume. The second SetPaused(true) changes
// nothing and so adds no calls.
TEST(HostLifecycleTest, MinimiseAndRestoreAndDialogsReportEachChangeOnceInPhoneOrder) {
    LifecycleSpy spy;
    HostLifecycle lifecycle;
    lifecycle.SetListener(spy.Listener());
    lifecycle.SetPaused(true);
    lifecycle.SetPaused(true);
    lifecycle.SetPaused(false);
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"unfocus", "pause", "resume", "focus"}));

    spy.calls.clear();
    // The app has focus only when its window does and no dialog is open. Opening the dialog takes
    // it away, the window's own changes then make no difference, and closing the dialog gives it
    // back. That is one "unfocus" and one "focus" for four calls, with no pause.
    lifecycle.SetDialogOpen(true);
    lifecycle.SetWindowFocused(false);
    lifecycle.SetWindowFocused(true);
    EXPECT_FALSE(lifecycle.HasFocus()) << "the dialog still stands in front";
    lifecycle.SetDialogOpen(false);
    EXPECT_TRUE(lifecycle.HasFocus());
    // Quitting is reported once, however many times it is asked for.
    lifecycle.Quit();
    lifecycle.Quit();
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"unfocus", "focus", "quit"}));
    EXPECT_TRUE(lifecycle.QuitRequested());
}

// Requests wait in a queue and BeginFrame opens the next one when no dialog is up. Here the
// location dialog opens in the first frame, stays through the second, and Bluetooth follows in the
// frame after the answer.
TEST(DesktopPermissionsTest, AskModeOpensOneDialogAtATimeAtTheStartOfAFrame) {
    engine::ScopedLogCapture log;
    DesktopPermissions permissions{PermissionMode::Ask};
    std::vector<bool> dialog;
    permissions.SetDialogListener([&dialog](bool open) { dialog.push_back(open); });
    const char* location{"android.permission.ACCESS_FINE_LOCATION"};
    const char* bluetooth{"android.permission.BLUETOOTH"};
    permissions.RequestUserPermission(location);
    // Asking again while the same permission is waiting adds neither a second dialog nor a second
    // log line, which the count of 1 below confirms.
    permissions.RequestUserPermission(location);
    permissions.RequestUserPermission(bluetooth);
    EXPECT_FALSE(permissions.OpenDialog()) << "the dialog comes up after the request returns";
    permissions.BeginFrame();
    EXPECT_EQ(permissions.OpenDialog(), location);
    permissions.BeginFrame();
    EXPECT_EQ(permissions.OpenDialog(), location) << "one dialog at a time";
    EXPECT_TRUE(permissions.Answer(true));
    EXPECT_TRUE(permissions.HasUserAuthorizedPermission(location));
    EXPECT_EQ(permissions.CheckSelfPermission(location), AndroidPermissions::PermissionGranted);
    permissions.BeginFrame();
    EXPECT_EQ(permissions.OpenDialog(), bluetooth);
    EXPECT_TRUE(permissions.Answer(false));
    EXPECT_FALSE(permissions.Answer(false)) << "nothing left to answer";
    EXPECT_EQ(permissions.CheckSelfPermission(bluetooth), AndroidPermissions::PermissionDenied);
    // One opening and one closing for each of the two permissions. The answer that found nothing
    // to answer reports nothing.
    EXPECT_EQ(dialog, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(log.Count("Permission requested: android.permission.ACCESS_FINE_LOCATION"), 1);
    EXPECT_TRUE(log.Has("Permission granted: android.permission.ACCESS_FINE_LOCATION"));
    EXPECT_TRUE(log.Has("Permission denied: android.permission.BLUETOOTH"));

    // A granted permission is not asked again.
    permissions.RequestUserPermission(location);
    permissions.BeginFrame();
    EXPECT_FALSE(permissions.OpenDialog());
}

// Deny leaves the permission refused after the request and the frame. Grant counts it as
// authorized even before anyone has asked. In neither mode does a frame open a dialog.
TEST(DesktopPermissionsTest, DenyAndGrantModesAnswerWithoutADialog) {
    DesktopPermissions deny{PermissionMode::Deny};
    deny.RequestUserPermission("android.permission.CAMERA");
    deny.BeginFrame();
    EXPECT_FALSE(deny.OpenDialog());
    EXPECT_FALSE(deny.HasUserAuthorizedPermission("android.permission.CAMERA"));

    DesktopPermissions grant{PermissionMode::Grant};
    EXPECT_TRUE(grant.HasUserAuthorizedPermission("android.permission.BLUETOOTH_SCAN"));
    grant.RequestUserPermission("android.permission.BLUETOOTH_SCAN");
    grant.BeginFrame();
    EXPECT_FALSE(grant.OpenDialog());
    EXPECT_EQ(DesktopPermissions::ShortName("android.permission.BLUETOOTH_SCAN"), "BLUETOOTH_SCAN");
}

// Run for both device profiles, because the layout is worked out from the screen's size in pixels.
TEST(PermissionDialogViewTest, ButtonsAreOnTheCardAndHitTested) {
    for (const auto& profile : {DeviceProfile::Tablet(), DeviceProfile::Phone()}) {
        SCOPED_TRACE(profile.name);
        const PermissionDialogView view{profile.widthPixels, profile.heightPixels};
        const engine::Rect card{view.Card()};
        for (const engine::Rect& button : {view.AllowButton(), view.DenyButton()}) {
            EXPECT_GE(button.x, card.x);
            EXPECT_LE(button.xMax(), card.xMax());
            EXPECT_GE(button.y, card.y);
            EXPECT_LE(button.yMax(), card.yMax());
        }
        EXPECT_FALSE(view.AllowButton().Overlaps(view.DenyButton()));
        // HitTest gives true for allow, false for deny and no value elsewhere. An empty optional
        // does not equal false, so a miss cannot pass for a press on the deny button.
        EXPECT_EQ(view.HitTest(view.AllowButton().center()), true);
        EXPECT_EQ(view.HitTest(view.DenyButton().center()), false);
        // The card reaches half its height from the centre, so a point 0.3 of the height away is
        // still on the card but on neither button.
        EXPECT_FALSE(view.HitTest(card.center() - engine::Vector2{0.0F, card.height * 0.3F}).has_value());
    }
}

// Only the screen is supplied, and the scope fills the other services from the headless set, so
// code under test finds every service in place.
TEST(PlatformServicesTest, ScopedServicesReplaceAndRestoreTheSetAndFillGaps) {
    auto screen = std::make_shared<DeviceScreen>(DeviceProfile::Phone());
    {
        PlatformServices mine;
        mine.screen = screen;
        ScopedPlatformServices scope{mine};
        EXPECT_EQ(PlatformServices::Screen().Width(), 2400);
        EXPECT_EQ(PlatformServices::Api().SdkInt(), ApiLevelSetting::DefaultLevel) << "filled from the headless set";
        // Set through one call and read through another, which shows that both reach the same
        // filled-in service.
        PlatformServices::Sleep().Set(SleepTimeout::NeverSleep);
        EXPECT_EQ(PlatformServices::Sleep().Get(), SleepTimeout::NeverSleep);
    }
    // The scope ended with the block above and put the earlier set back, whose screen is 1920 wide
    // and not the phone's 2400.
    EXPECT_EQ(PlatformServices::Screen().Width(), 1920);
}

}  // namespace
}  // namespace platform
