#pragma once

#include "engine/core/Behaviour.h"

// An authoring aid: when enabled it gives every UI object of its tree (itself included, hidden ones too) an
// animated panel with an ease-in-out curve, so a screen drawn without them still fades and slides. Objects that
// are shown already keep their state: their panel does not play an appear transition on the enabling to come.
class UIObjectPopulator final : public engine::Behaviour {
public:
    void AddUIObjectComponentToAllUI();

protected:
    void OnEnable() override;
};
