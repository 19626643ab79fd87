/*
 * Adds lines to the text component on its own object, as long as the application manager's switch
 * is on. Awake uses the switch once to show or hide the object, while Log reads it again on every
 * call.
 */
#include "app/Debugger.h"

#include <string>

#include "app/ApplicationManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/gui/Text.h"

Debugger* Debugger::instance() { return engine::Singleton<Debugger>::instance(); }

void Debugger::Awake() {
    engine::Singleton<Debugger>::Set(this);
    if (const ApplicationManager* manager = ApplicationManager::instance()) {
        gameObject().SetActive(manager->enableDebuggerUI);
    }
}

void Debugger::OnDestroy() { engine::Singleton<Debugger>::Release(this); }

void Debugger::Log(std::string_view line) {
    const ApplicationManager* manager{ApplicationManager::instance()};
    if (manager == nullptr || !manager->enableDebuggerUI) {
        return;
    }
    if (auto* text = gameObject().GetComponent<engine::Text>()) {
        // The whole text is copied and set again, so a call costs more the longer the text has
        // grown.
        std::string shown{text->text()};
        shown += '\n';
        shown += line;
        text->SetText(std::move(shown));
    }
}
