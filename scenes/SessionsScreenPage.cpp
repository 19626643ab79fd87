/*
 * Reads the sessions folder into a list, builds a card for each entry and shows the chosen entry's
 * summary, notice and curves. The choice is kept as a stamp text, not a pointer, so it survives a
 * new read of the list and is looked up again at each use. Opening the page and finishing an
 * export both go through Refresh, which settles the choice and ends in ShowDetails; that reads the
 * session file, fills the texts, marks the card and draws the plots. An export is started by
 * ExportSelected and collected by Update. The scene references are weak and checked before use, so
 * a scene may leave parts out.
 */
#include "scenes/SessionsScreenPage.h"

#include <algorithm>
#include <cmath>

#include "display/MovingLineGraph.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/Input.h"
#include "recording/MathHelper.h"
#include "recording/SessionFileFormat.h"
#include "runtime/NumberFormat.h"
#include "scenes/SessionsScreenCard.h"
#include "ui/PopUpPanel.h"
#include "ui/UIObject.h"

namespace {

// `values` as `points` values: the mean of each stretch when there are more, the straight line between
// neighbours when there are fewer.
void Resample(const std::vector<float>& values, std::vector<float>& out, std::size_t points) {
    // The result has `points` values whatever comes in; an empty series stays all zeros.
    out.assign(points, 0.0F);
    if (values.empty()) {
        return;
    }
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < points; ++i) {
        if (n >= points) {
            // Each stretch starts where the one before ended, so no value is skipped or counted
            // twice. With 600 values and 240 points the stretches are 0-1, 2-4, 5-6 and so on, and
            // the last one ends at 600.
            const std::size_t from = i * n / points;
            const std::size_t to = std::max(from + 1, (i + 1) * n / points);
            float sum = 0.0F;
            for (std::size_t k = from; k < to; ++k) {
                sum += values[k];
            }
            out[i] = sum / static_cast<float>(to - from);
        } else {
            // Spreads the points so that the first and the last fall on the ends of the series: 3
            // values as 5 points are read at 0, 0.5, 1, 1.5 and 2. A single value is repeated.
            // `points` is at least 2 here, since one point takes the branch above, so the divisor
            // is not zero.
            const double at =
                n == 1 ? 0.0 : static_cast<double>(i) * static_cast<double>(n - 1) / static_cast<double>(points - 1);
            const auto low = static_cast<std::size_t>(at);
            // The last point has `low` at the final value, so its neighbour is held inside the
            // series.
            const std::size_t high = std::min(low + 1, n - 1);
            const auto t = static_cast<float>(at - static_cast<double>(low));
            out[i] = values[low] + (values[high] - values[low]) * t;
        }
    }
}

// The cast drops the fraction: 59.9 seconds count as 59.
std::string Elapsed(double seconds) { return MathHelper::FormatTimeElapsed(static_cast<std::int64_t>(seconds)); }

}  // namespace

std::filesystem::path SessionsScreenPage::Folder() const {
    if (!sessionsFolder.empty()) {
        return sessionsFolder;
    }
    return std::filesystem::path{engine::Application::persistentDataPath()} /
           std::string{SessionFileFormat::kSessionsFolder};
}

void SessionsScreenPage::Open() {
    if (UIObject* p = panel.get()) {
        p->SetActive(true);
    }
    Refresh();
}

void SessionsScreenPage::Close() {
    if (UIObject* p = panel.get()) {
        p->SetActive(false);
    }
}

// A page without a panel counts as closed, so the back key does nothing for it.
bool SessionsScreenPage::IsOpen() const {
    const UIObject* p = panel.get();
    return p != nullptr && p->gameObject().activeSelf();
}

// The pointer leads into entries_ and is valid only until the next Refresh replaces the list;
// don't keep it across one.
const SessionListEntry* SessionsScreenPage::selected() const {
    for (const SessionListEntry& entry : entries_) {
        if (entry.stamp.text == selectedStamp_) {
            return &entry;
        }
    }
    return nullptr;
}

void SessionsScreenPage::Refresh() {
    auto list = SessionList::Read(Folder());
    if (!list) {
        // A folder that cannot be read is treated like an empty one: the page shows its empty
        // state and the reason goes to the log.
        engine::Log::Warning("Sessions: " + list.error());
        entries_.clear();
    } else {
        entries_ = std::move(*list);
    }
    if (engine::GameObject* content = listContent.get()) {
        // The old cards leave the layout at once and are destroyed at the end of the frame.
        for (engine::GameObject* card : content->children()) {
            card->SetActive(false);
            // Old and new cards are children of the content together until the frame ends, which
            // is why MarkSelectedCard passes over those pending destruction.
            engine::Object::Destroy(card);
        }
        if (makeCard) {
            // The listeners hold the page weakly, so a tap that comes after the page is gone does
            // nothing.
            const engine::WeakRef<SessionsScreenPage> self{this};
            for (const SessionListEntry& entry : entries_) {
                engine::GameObject& card = makeCard(*content, entry);
                card.AddComponent<SessionsScreenCard>()->entry = entry;
                if (auto* button = card.GetComponent<engine::Button>()) {
                    // The listener keeps a copy of the stamp, since `entry` belongs to a list that
                    // the next Refresh replaces.
                    const std::string stamp = entry.stamp.text;
                    button->onClick.AddPersistentListener([self, stamp] {
                        if (SessionsScreenPage* page = self.get()) {
                            page->Select(stamp);
                        }
                    });
                }
            }
        }
    }
    if (engine::GameObject* empty = emptyState.get()) {
        empty->SetActive(entries_.empty());
    }
    // When the chosen session is gone, or none was chosen yet, the first of the list takes its
    // place; with an empty list the stamp is cleared and ShowDetails hides the details.
    if (selected() == nullptr) {
        selectedStamp_ = entries_.empty() ? std::string{} : entries_.front().stamp.text;
    }
    ShowDetails();
}

bool SessionsScreenPage::Select(const std::string& stamp) {
    const std::string previous = selectedStamp_;
    // The new stamp is set first because selected() searches by it; when nothing matches, the
    // previous choice is put back and the details stay untouched.
    selectedStamp_ = stamp;
    if (selected() == nullptr) {
        selectedStamp_ = previous;
        return false;
    }
    ShowDetails();
    return true;
}

void SessionsScreenPage::ShowDetails() {
    const SessionListEntry* entry = selected();
    if (engine::GameObject* d = details.get()) {
        d->SetActive(entry != nullptr);
    }
    // Cleared before anything is read, so a damaged or unreadable session cannot show the curves
    // of the one chosen before.
    series_ = SessionSeries{};
    MarkSelectedCard();
    if (entry == nullptr) {
        return;
    }
    if (engine::Text* t = detailTitle.get()) {
        t->SetText(entry->stamp.DateText() + "   " + entry->stamp.TimeText());
    }
    // Stays empty for a damaged entry and also when the read below fails; the texts then fall back
    // to the start time or "-".
    std::optional<SessionFileSummary> summary;
    if (entry->status != SessionListEntry::Status::Damaged) {
        if (auto read = SessionSeries::Read(entry->sessionFile)) {
            series_ = std::move(*read);
            summary = series_.summary;
        } else {
            engine::Log::Warning("Sessions: " + read.error());
        }
    } else {
        engine::Log::Warning("Sessions: " + entry->problem);
    }
    if (engine::Text* t = detailTimes.get()) {
        t->SetText(summary ? summary->timeStarted + "  -  " + summary->timeEnded : entry->stamp.TimeText());
    }
    if (engine::Text* t = detailDuration.get()) {
        // Taken from the list entry, not the summary, so the duration still shows when reading the
        // series fails.
        t->SetText(entry->status == SessionListEntry::Status::Damaged ? "-" : Elapsed(entry->durationSeconds));
    }
    // The index is shared with the summary's averages: 0 to 2 are mental states, fractions shown
    // as whole percents (0.42 as 42), and the rest are bands with two decimals.
    for (std::size_t i = 0; i < averageValues.size(); ++i) {
        if (engine::Text* t = averageValues[i].get()) {
            if (!summary) {
                t->SetText("-");
            } else if (i < 3) {
                t->SetText(runtime::ToString(summary->averages[i], "P0"));
            } else {
                t->SetText(runtime::ToString(summary->averages[i], "N2"));
            }
        }
    }
    // There is room for one notice, so the order decides: damaged before recovered, recovered
    // before missing raw EEG. A recovered session without raw EEG says only that it was recovered.
    const char* notice = nullptr;
    if (entry->status == SessionListEntry::Status::Damaged) {
        notice = "UI_SessionsDamaged";
    } else if (entry->status == SessionListEntry::Status::Recovered) {
        notice = "UI_SessionsRecovered";
    } else if (!entry->hasRawEEG()) {
        notice = "UI_SessionsNoRawEEG";
    }
    if (engine::GameObject* n = detailNotice.get()) {
        n->SetActive(notice != nullptr);
    }
    const bool damaged = entry->status == SessionListEntry::Status::Damaged;
    if (LocalizeText* label = detailNoticeText.get(); label != nullptr && notice != nullptr) {
        label->SetKey(notice);
        if (auto* text = label->GetComponent<engine::Text>()) {
            text->color = damaged ? damagedColor : noticeColor;
        }
    }
    if (engine::Image* icon = detailNoticeIcon.get()) {
        icon->sprite = damaged ? damagedPicture : noticePicture;
        icon->color = damaged ? damagedColor : noticeColor;
    }
    // Raw EEG must exist and have no reported problem. Otherwise the export button is hidden;
    // while an export runs it is merely disabled, as the page has a single export job.
    const bool canExport = entry->hasRawEEG() && entry->rawProblem.empty();
    if (engine::Button* b = exportButton.get()) {
        b->gameObject().SetActive(canExport);
        b->interactable = !exporting();
    }
    if (engine::Button* b = replayButton.get()) {
        b->gameObject().SetActive(canExport && static_cast<bool>(replay));
    }
    ShowPlots();
}

void SessionsScreenPage::MarkSelectedCard() {
    engine::GameObject* content = listContent.get();
    if (content == nullptr) {
        return;
    }
    for (engine::GameObject* card : content->children()) {
        const auto* session = card->GetComponent<SessionsScreenCard>();
        if (session == nullptr || card->IsPendingDestroy()) {
            continue;
        }
        // Compares the card's own copy of the entry, so a new choice only recolours the cards and
        // needs no rebuild.
        const bool chosen = session->entry.stamp.text == selectedStamp_;
        if (auto* image = card->GetComponent<engine::Image>()) {
            image->color = chosen ? selectedCardColor : cardColor;
        }
        if (engine::GameObject* mark = card->FindChild("SelectedMark")) {
            mark->SetActive(chosen);
        }
    }
}

void SessionsScreenPage::ShowPlots() {
    std::vector<float> points;
    // The order must match mentalCurves, as both are read with the same index.
    const std::array<const std::vector<float>*, 3> mental{&series_.attention, &series_.relaxation,
                                                          &series_.mentalWorkload};
    for (std::size_t i = 0; i < mentalCurves.size(); ++i) {
        if (MovingLineGraph* graph = mentalCurves[i].get()) {
            Resample(*mental[i], points, static_cast<std::size_t>(kPlotPoints));
            // The mental states use a fixed range of 0 to 1, so curves of different sessions can
            // be compared by height.
            graph->AssignArr(points, SampleRange{0.0F, 1.0F, 0.0F});
        }
    }
    // All bands share one scale, the highest value found in any of them, so their heights compare.
    // If one band peaks at 10 and another at 2.5, the second reaches at most a quarter of the
    // plot.
    float top = 0.0F;
    for (const auto& band : series_.bands) {
        for (const float v : band) {
            top = std::max(top, v);
        }
    }
    // Without data, or with nothing above zero, the range would have no height, so 1 is used and
    // also shown as the scale.
    top = top > 0.0F ? top : 1.0F;
    for (std::size_t b = 0; b < bandCurves.size(); ++b) {
        if (MovingLineGraph* graph = bandCurves[b].get()) {
            Resample(series_.bands[b], points, static_cast<std::size_t>(kPlotPoints));
            graph->AssignArr(points, SampleRange{0.0F, top, 0.0F});
        }
    }
    if (engine::Text* t = bandScaleText.get()) {
        t->SetText(runtime::ToString(top, "N1"));
    }
    if (engine::Text* t = plotTimeText.get()) {
        // The time of the last sample labels the plot's length.
        t->SetText(series_.timeSeconds.empty() ? std::string{"-"} : Elapsed(series_.timeSeconds.back()));
    }
}

void SessionsScreenPage::ExportSelected() {
    const SessionListEntry* entry = selected();
    if (exporting() || entry == nullptr || !entry->hasRawEEG()) {
        return;
    }
    // The check above must come first, as front() needs a raw file to exist. Only the first raw
    // file is exported.
    const std::filesystem::path raw = entry->rawFiles.front();
    // When the job refuses to start, the indicator and the button stay as they were.
    if (!export_.Start(raw, EdfExport::DefaultTarget(raw))) {
        return;
    }
    if (engine::GameObject* indicator = exportingIndicator.get()) {
        indicator->SetActive(true);
    }
    if (engine::Button* b = exportButton.get()) {
        b->interactable = false;
    }
}

void SessionsScreenPage::Update() {
    // Collecting the outcome here keeps FinishExport on the main thread, where it may touch the
    // scene.
    if (const auto outcome = export_.Take()) {
        FinishExport(*outcome);
    }
    // The back key leaves the page, unless a pop-up over it takes the key.
    const PopUpPanel* popUp = PopUpPanel::instance();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && IsOpen() &&
        (popUp == nullptr || !popUp->GetPopupStatus())) {
        Close();
    }
}

void SessionsScreenPage::FinishExport(const runtime::Result<EdfExportResult>& result) {
    if (engine::GameObject* indicator = exportingIndicator.get()) {
        indicator->SetActive(false);
    }
    // The flag tells how to read lastExport_: the written file's path on success, the error text
    // otherwise.
    lastExportSucceeded_ = result.has_value();
    if (lastExportSucceeded_) {
        lastExport_ = result->target.string();
        engine::Log::Info("Sessions: EDF+ written to " + lastExport_);
        ShowMessage("Popup_SessionsEdfSaved");
    } else {
        lastExport_ = result.error();
        engine::Log::Warning("Sessions: " + lastExport_);
        ShowMessage("Popup_SessionsExportFailed");
    }
    // Ends in ShowDetails, which sets the export button from exporting() again after
    // ExportSelected disabled it.
    Refresh();
}

void SessionsScreenPage::OpenSelectedFolder() {
    if (openFolder) {
        openFolder(Folder());
        return;
    }
    ShowMessage("Popup_SessionsFolder", Folder().string());
}

void SessionsScreenPage::ReplaySelected() {
    const SessionListEntry* entry = selected();
    if (replay && entry != nullptr && entry->hasRawEEG()) {
        replay(*entry);
    }
}

void SessionsScreenPage::ShowMessage(const std::string& key, const std::string& detail) {
    PopUpPanel* popUp = PopUpPanel::instance();
    if (popUp == nullptr) {
        return;
    }
    if (detail.empty()) {
        popUp->ShowPopUp_OneButton(engine::Sprite{}, key);
        return;
    }
    // The dialog shows a text that is no key as it is.
    std::string text = LocalizeText::Lookup(key);
    // The first '_' of the looked-up text is the place for the detail: "Folder: _" with
    // "/data/Sessions" becomes "Folder: /data/Sessions". A text without one is shown unchanged.
    if (const std::size_t at = text.find('_'); at != std::string::npos) {
        text.replace(at, 1, detail);
    }
    popUp->ShowPopUp_OneButton(engine::Sprite{}, text);
}
