#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

class PopUpPanel;
class SceneLoader;
class ToastDisplay;
class TweenedObject;
class UIReference;

// Builds the shared pieces of the app's screens with their parts wired and laid out for the 1920 x 1200
// reference canvas, for the scene builders: the pop-up dialog, a toast, the loading overlay with the scene
// loader, the "LoadingScreen" scene and the palette. Call inside a scene builder (or a BuildScope) so that every
// field is set before the components wake. Texts on fixed captions are the keys of the text tables ("UI_OK",
// "UI_Cancel"), localized when the dialog or its caller sets them.
class UIBuild {
public:
    // The dialog: a dimmed backdrop that fades ("Panel", hidden at first) holding the dialog box ("Panel/Dialog")
    // with title, picture, message, an empty row, the one-button row (OK), the two-button row (yes, no), the link
    // button and a close button in the corner. The dialog hides itself when it wakes.
    static PopUpPanel& BuildPopUpPanel(engine::GameObject& canvasParent);
    // A notice near the bottom of the screen with `text`, hidden until ToastDisplay::Show.
    static ToastDisplay& BuildToast(engine::GameObject& canvasParent, std::string name, std::string text);
    // The overlay that SceneLoader shows while it loads: a full-screen cover that scales in and out, with a busy
    // ring and "Loading..." label.
    static TweenedObject& BuildLoadingOverlay(engine::GameObject& canvasParent);
    // The scene loader with its overlay (built above when none is given) under `canvasParent`.
    static SceneLoader& BuildSceneLoader(engine::GameObject& canvasParent, TweenedObject* overlay = nullptr);
    // The content of the "LoadingScreen" scene: a canvas with a bar, a label and the LoadingScreenManager.
    static void BuildLoadingScreen(engine::Scene& scene);
    // The palette as a persistent system under `parent` (or a root object when none).
    static UIReference& AddUIReference(engine::GameObject* parent);

    // Pictures drawn for the app (below the assets folder).
    static constexpr const char* kCloseIcon{"pictures/ui/close.svg"};
    static constexpr const char* kDotIcon{"pictures/ui/dot.svg"};
    static constexpr const char* kRingIcon{"pictures/ui/ring.svg"};
};
