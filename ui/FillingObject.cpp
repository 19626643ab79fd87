/*
 * Runs one task that fills and empties the image in turn while the object is active in the
 * hierarchy. The direction flag picks both the end values and the sense of rotation, and flips
 * after each rest.
 */
#include "ui/FillingObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Image.h"
#include "ui/AnimationCurve.h"

void FillingObject::OnEnable() { loop_.Start(*this, FillLoop()); }

engine::Task FillingObject::FillLoop() {
    engine::WeakRef<engine::Image> image{GetComponent<engine::Image>()};
    if (!image) {
        co_return;
    }
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::Image::FillMethod::Radial360;
    image->fillOrigin = 0;
    image->fillAmount = 0.25F;
    bool forward{true};
    const AnimationCurve ease{AnimationCurve::EaseInOut(0.0F, 0.0F, 1.0F, 1.0F)};
    while (gameObject().activeInHierarchy()) {
        const float from{forward ? minFillAmount : maxFillAmount};
        const float to{forward ? maxFillAmount : minFillAmount};
        // The image is checked again after every wait, since it may be gone by then.
        if (image) {
            image->fillClockwise = forward;
        }
        float t{0.0F};
        while (t < 1.0F) {
            if (image) {
                // With the default amounts, t = 0.5 gives 0.25 + 0.55 * 0.5 = 0.525.
                image->fillAmount = from + (to - from) * ease.Evaluate(t);
            }
            co_await engine::NextFrame();
            t += engine::Time::deltaTime() / kFillSeconds;
        }
        if (image) {
            // The loop ends without drawing t = 1, so the exact end value is set here.
            image->fillAmount = to;
        }
        co_await engine::Seconds(kRestSeconds);
        forward = !forward;
        if (image) {
            // The origin cycles through 0, 1, 2, 3 and back to 0.
            image->fillOrigin = (image->fillOrigin + 1) % 4;
        }
    }
}
