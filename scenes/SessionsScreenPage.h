#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/MovingLineGraph.h"
#include "engine/core/Behaviour.h"
#include "engine/core/WeakRef.h"
#include "engine/gui/Button.h"
#include "engine/gui/Image.h"
#include "engine/gui/Text.h"
#include "localization/LocalizeText.h"
#include "recording/EdfExport.h"
#include "recording/EdfExportJob.h"
#include "recording/SessionList.h"
#include "recording/SessionSeries.h"
#include "ui/UIObject.h"

// The sessions page: the list of recorded sessions read from the sessions folder, newest first, and the details
// of the one chosen (its summary, the mental-state and band curves over its time, and what can be done with it:
// export EDF+, open the folder, replay). Every open reads the folder again; the files are only read, and the
// export writes an EDF+ file beside them on a thread of its own (EdfExportJob, which the page owns and which
// waits for a running export when the page is destroyed), whose outcome the page picks up in a later frame.
// Lives on the page's object; main thread only.
class SessionsScreenPage final : public engine::Behaviour {
public:
    static constexpr int kPlotPoints{240};

    // Scene data.
    // The sessions folder; empty: "Sessions" in the data folder.
    std::filesystem::path sessionsFolder;
    engine::WeakRef<UIObject> panel;
    engine::WeakRef<engine::GameObject> listContent;
    engine::WeakRef<engine::GameObject> emptyState;
    engine::WeakRef<engine::GameObject> details;
    engine::WeakRef<engine::Text> detailTitle;
    engine::WeakRef<engine::Text> detailTimes;
    engine::WeakRef<engine::Text> detailDuration;
    engine::WeakRef<engine::GameObject> detailNotice;
    engine::WeakRef<LocalizeText> detailNoticeText;
    engine::WeakRef<engine::Image> detailNoticeIcon;
    // The notice's picture and colour: something to know, or a file that cannot be read.
    std::string noticePicture;
    std::string damagedPicture;
    engine::Color noticeColor{engine::Color::white};
    engine::Color damagedColor{engine::Color::white};
    // A card's background, and the chosen card's (which also shows its "SelectedMark").
    engine::Color cardColor{engine::Color::white};
    engine::Color selectedCardColor{engine::Color::white};
    // Attention, relaxation, mental workload, then delta to gamma.
    std::array<engine::WeakRef<engine::Text>, 8> averageValues;
    std::array<engine::WeakRef<MovingLineGraph>, 3> mentalCurves;
    std::array<engine::WeakRef<MovingLineGraph>, 5> bandCurves;
    engine::WeakRef<engine::Text> bandScaleText;
    engine::WeakRef<engine::Text> plotTimeText;
    engine::WeakRef<engine::Button> exportButton;
    engine::WeakRef<engine::Button> openFolderButton;
    engine::WeakRef<engine::Button> replayButton;
    engine::WeakRef<engine::GameObject> exportingIndicator;
    // Makes the card of one session under `parent` (the list's content) and returns it.
    std::function<engine::GameObject&(engine::GameObject& parent, const SessionListEntry& entry)> makeCard;
    // Replays a session's raw EEG as a connected headband; none: no replay button.
    std::function<bool(const SessionListEntry& entry)> replay;
    // Shows the folder to the user; none: the folder's path is told in a pop-up.
    std::function<void(const std::filesystem::path& folder)> openFolder;

    void Open();
    void Close();
    bool IsOpen() const;
    // Reads the folder again and rebuilds the cards; the chosen session stays chosen when it is still there.
    void Refresh();
    // Shows the details of the session `stamp`; false when the list has none.
    bool Select(const std::string& stamp);
    void ExportSelected();
    void OpenSelectedFolder();
    void ReplaySelected();

    const std::vector<SessionListEntry>& entries() const { return entries_; }
    const SessionListEntry* selected() const;
    bool exporting() const { return export_.busy(); }
    // The outcome of the last export: empty before one, else the EDF file or the reason it failed.
    const std::string& lastExport() const { return lastExport_; }
    bool lastExportSucceeded() const { return lastExportSucceeded_; }
    std::filesystem::path Folder() const;
    // The values of the chosen session's curves as drawn (fractions of the plot's height).
    const SessionSeries& selectedSeries() const { return series_; }

protected:
    void Update() override;

private:
    void ShowDetails();
    void ShowPlots();
    void MarkSelectedCard();
    void FinishExport(const runtime::Result<EdfExportResult>& result);
    void ShowMessage(const std::string& key, const std::string& detail = {});

    std::vector<SessionListEntry> entries_{};
    std::string selectedStamp_{};
    SessionSeries series_{};
    EdfExportJob export_{};
    std::string lastExport_{};
    bool lastExportSucceeded_{false};
};
