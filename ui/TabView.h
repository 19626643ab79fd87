#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/WeakRef.h"

// A view of pages of which one shows at a time: the page objects are scene data, the shown one is active and the
// others hidden. Asking for a page outside the list changes nothing. Main thread only.
class TabView final : public engine::Behaviour {
public:
    // Scene data.
    std::vector<engine::WeakRef<engine::GameObject>> pages;
    engine::SceneEvent<int> onPageChanged;

    int currentPage() const { return current_; }
    int pageCount() const { return static_cast<int>(pages.size()); }
    void SetPage(int page);

protected:
    void Start() override;

private:
    void ShowOnly(int page);

    int current_{0};
};
