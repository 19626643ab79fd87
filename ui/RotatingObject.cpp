/*
 * Scaling by the frame time keeps the speed independent of the frame rate: 90 degrees per second
 * over 0.02 seconds turns 1.8 degrees.
 */
#include "ui/RotatingObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gui/RectTransform.h"

void RotatingObject::Update() {
    if (engine::RectTransform* rect = GetComponent<engine::RectTransform>()) {
        rect->Rotate(rotationEuler * engine::Time::deltaTime());
    }
}
