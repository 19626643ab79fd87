#pragma once

#include <filesystem>

#include "engine/core/GameObject.h"

class TextHandler;

// Places the app's text handler in the first scene: an object "TextHandler" under `parent` with the text list
// of the shipped assets (assets/text/TextList.json), the standard fonts and no custom text files. A manifest
// that cannot be read is logged and the handler starts without tables (every key shows itself). Inside a scene
// build the handler wakes when the build ends; reloading the first scene keeps the running handler (the new
// one destroys itself). Returns the new component, or nullptr when it woke at once and gave way to the running
// one. Main thread only.
TextHandler* AddTextHandler(engine::GameObject& parent);

// The manifest of the shipped text tables in the assets folder.
std::filesystem::path TextListManifestPath();
