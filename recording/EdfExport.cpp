/*
 * Converts a recording's raw EEG rows into a single EDF+ file. The export first settles which
 * files belong to the recording and refuses a target that would overwrite them, then turns the
 * rows into digital samples in memory, gathers annotations and header, and passes them to a sink
 * that writes a temporary file. Closing, reading back, flushing and renaming follow in that order,
 * each relying on the step before. The conversion and the header share the same digital and
 * physical limits, so a reader can recover the microvolts.
 */
#include "recording/EdfExport.h"

#include <edflib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <span>
#include <system_error>

#include "recording/EdfSink.h"
#include "recording/RawEEGFileReader.h"
#include "recording/SessionFileFormat.h"
#include "recording/SessionFileReader.h"
#include "recording/SessionFiles.h"
#include "runtime/NumberFormat.h"

namespace fs = std::filesystem;
namespace format = SessionFileFormat;

namespace {

constexpr const char* kLabels[format::kChannels] = {"EEG L", "EEG CL", "EEG CR", "EEG R"};
// 39976.4 uV spread over 65535 steps, about 0.6100008 uV a step.
constexpr double kUnitsPerStep = (EdfExport::kPhysicalMaximum - EdfExport::kPhysicalMinimum) /
                                 static_cast<double>(EdfExport::kDigitalMaximum - EdfExport::kDigitalMinimum);
std::atomic<unsigned> tempCounter{0};

// Screen position (0 Left ... 3 Right) of each of the manager's channels, per headband generation.
constexpr std::size_t kFirstGenerationChannelAt[format::kChannels] = {3, 2, 1, 0};
// The index is the channel and the value its position: here channel 3 lies at the left and channel
// 2 at the right.
constexpr std::size_t kSecondGenerationChannelAt[format::kChannels] = {1, 2, 3, 0};

std::string Stopped(const std::string& reason) { return "EDF+ export stopped, no EDF file was written: " + reason; }

// Reads every row of the recording into data records of digital samples, signal after signal.
runtime::Result<std::vector<std::int16_t>> ReadRecords(const std::vector<fs::path>& files, bool secondGeneration) {
    std::vector<std::int16_t> samples;
    RawEEGFileReader::Row row;
    // Starts below zero so that a first row at time 0 passes. It is kept from file to file, so
    // times have to rise strictly over the whole recording.
    double previousTime = -1.0;
    std::string previousWhere;
    for (const fs::path& file : files) {
        auto reader = RawEEGFileReader::Open(file);
        if (!reader) {
            return runtime::Error{reader.error()};
        }
        for (;;) {
            auto next = reader->Next(row);
            if (!next) {
                return runtime::Error{next.error()};
            }
            if (!*next) {
                break;
            }
            const std::string where = file.string() + ":" + std::to_string(row.line);
            if (row.timeSeconds <= previousTime) {
                return runtime::Error{where + ": the row's time is not after the time of the row before (" +
                                      previousWhere + "): the rows are out of order"};
            }
            previousTime = row.timeSeconds;
            previousWhere = where;
            const std::size_t start = samples.size();
            // Each row adds one whole block, so the sample count stays a multiple of kBlockValues
            // and Export can get the number of records by division.
            samples.resize(start + format::kBlockValues);
            for (std::size_t signal = 0; signal < format::kChannels; ++signal) {
                const std::size_t channel = EdfExport::ManagerChannelOf(signal, secondGeneration);
                for (std::size_t i = 0; i < format::kSamplesPerChannel; ++i) {
                    const float raw = row.values[channel * format::kSamplesPerChannel + i];
                    // A raw value of 0 lies 19988.5 uV above the minimum, about 32767.99 steps;
                    // rounding gives 32768, and adding -32768 gives digital 0.
                    const double step =
                        std::round((raw * format::kMicrovoltsPerUnit - EdfExport::kPhysicalMinimum) / kUnitsPerStep);
                    const double digital = step + EdfExport::kDigitalMinimum;
                    // The negated form also refuses NaN, for which both comparisons are false. The
                    // check has to come before the cast, since converting a value that does not
                    // fit int16_t is undefined.
                    if (!(digital >= EdfExport::kDigitalMinimum && digital <= EdfExport::kDigitalMaximum)) {
                        return runtime::Error{where + ": value " +
                                              std::to_string(channel * format::kSamplesPerChannel + i + 1) + " (" +
                                              runtime::ToString(raw) + ") is outside the headband's range " +
                                              std::to_string(EdfExport::kDigitalMinimum) + " to " +
                                              std::to_string(EdfExport::kDigitalMaximum)};
                    }
                    samples[start + signal * format::kSamplesPerChannel + i] = static_cast<std::int16_t>(digital);
                }
            }
        }
    }
    if (samples.empty()) {
        return runtime::Error{files.front().string() + ": the recording has no rows"};
    }
    return samples;
}

// The file EDFlib wrote holds the header and every data record (a write that failed unnoticed, a full disk,
// leaves it short, which EDFlib's reader refuses).
runtime::Result<void> CheckWritten(const fs::path& file, std::size_t records) {
    edf_hdr_struct header{};
    if (edfopen_file_readonly(file.c_str(), &header, EDFLIB_DO_NOT_READ_ANNOTATIONS) != 0) {
        return runtime::Error{file.string() + ": the file could not be written whole (is the disk full?)"};
    }
    // The header is already filled in, so closing here leaves no handle open on either way out.
    // edfsignals does not count annotation signals, hence the comparison with the channel count
    // alone.
    edfclose_file(header.handle);
    if (header.datarecords_in_file != static_cast<long long>(records) ||
        header.edfsignals != static_cast<int>(format::kChannels)) {
        return runtime::Error{file.string() +
                              ": the file could not be written whole: it does not hold every data record"};
    }
    return runtime::Ok();
}

runtime::Result<void> FlushToDisk(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // errno is saved before close, which may overwrite it.
        const std::error_code ec{errno, std::generic_category()};
        if (fd >= 0) {
            ::close(fd);
        }
        return runtime::Error{file.string() + ": cannot flush the file to the disk: " + ec.message()};
    }
    ::close(fd);
    return runtime::Ok();
}

// Compares the files themselves, so a link or another spelling of the path is recognised. A target
// that does not exist yet gives false.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

// Searches the table backwards, from position to channel: for signal 0 the second generation gives
// channel 3, for signal 3 channel 2. A signal not in the table comes back unchanged.
std::size_t EdfExport::ManagerChannelOf(std::size_t signal, bool secondGeneration) {
    const auto& at = secondGeneration ? kSecondGenerationChannelAt : kFirstGenerationChannelAt;
    for (std::size_t channel = 0; channel < format::kChannels; ++channel) {
        if (at[channel] == signal) {
            return channel;
        }
    }
    return signal;
}

// The name is cut after the stamp, so the numbered raw files of one recording share one default
// target.
fs::path EdfExport::DefaultTarget(const fs::path& rawFile) {
    const std::string name = rawFile.filename().string();
    return rawFile.parent_path() / (name.substr(0, format::kStampLength) + std::string{format::kEdfExtension});
}

runtime::Result<EdfExportResult> EdfExport::Export(const fs::path& rawFile, const fs::path& target,
                                                   const EdfExportOptions& options) {
    auto files = SessionFiles::RawFilesOf(rawFile);
    if (!files) {
        return runtime::Error{Stopped(files.error())};
    }
    if (files->empty()) {
        return runtime::Error{Stopped(rawFile.string() + ": the recording has no raw EEG files")};
    }
    const auto stamp = SessionFiles::ParseStamp(rawFile.filename().string());
    const fs::path folder = files->front().parent_path();
    const fs::path sessionFile = folder / SessionFiles::SessionFileName(stamp->text);
    // The session's own files are never written, whatever the target says.
    const std::string targetName = target.filename().string();
    // The name tests refuse any target named like a session file, existing or not; SameFile adds
    // links and other spellings of this recording's own files.
    bool replacesSessionFile = SessionFiles::IsSessionFileName(targetName) || SessionFiles::IsRawFileName(targetName) ||
                               SameFile(target, sessionFile);
    for (const fs::path& f : *files) {
        replacesSessionFile = replacesSessionFile || SameFile(target, f);
    }
    if (replacesSessionFile || target.filename().empty()) {
        return runtime::Error{Stopped(target.string() + ": the target is a session file, which an export never "
                                                        "replaces")};
    }
    std::error_code ec;
    // A bare file name has an empty parent path, which would fail the folder test, so the working
    // directory stands in.
    const fs::path targetFolder = target.has_parent_path() ? target.parent_path() : fs::path{"."};
    if (!fs::is_directory(targetFolder, ec)) {
        return runtime::Error{Stopped(targetFolder.string() + ": no such folder")};
    }
    if (fs::is_directory(target, ec)) {
        return runtime::Error{Stopped(target.string() + ": is a folder, not a file")};
    }

    auto samples = ReadRecords(*files, options.secondGeneration);
    if (!samples) {
        return runtime::Error{Stopped(samples.error())};
    }
    const std::size_t records = samples->size() / format::kBlockValues;
    // One record counts as one second, so the record count is also the end time for the
    // annotations below.
    const double seconds = static_cast<double>(records);

    EdfExportResult result;
    result.target = target;
    result.rawFiles = *files;
    result.dataRecords = records;

    std::vector<EdfAnnotation> annotations;
    // Each entry is an onset in seconds, a duration and a text, with -1 for an event without a
    // length. The averages further down span the whole recording.
    annotations.push_back({0.0, -1.0, kLiveFeedOn});
    if (options.fitCheckResult) {
        annotations.push_back({0.0, -1.0, std::string{kFitCheckPrefix} + *options.fitCheckResult});
    }
    // The averages are optional: a session file that is missing, unreadable or without a summary
    // leaves a note in the result and the export goes on.
    if (fs::exists(sessionFile, ec)) {
        auto session = SessionFileReader::Read(sessionFile, SessionFileReader::Rows::Skip);
        if (!session) {
            result.summaryNote = "no summary averages: " + session.error();
        } else if (!session->summary) {
            result.summaryNote = "no summary averages: " + sessionFile.string() + " has no summary";
        } else {
            for (const std::string& line : session->summary->averageLines) {
                annotations.push_back({0.0, seconds, line});
            }
        }
    } else {
        result.summaryNote = "no summary averages: " + sessionFile.string() + " is missing";
    }
    annotations.push_back({seconds, -1.0, kLiveFeedOff});
    result.annotations = annotations.size();

    EdfHeader header;
    // The labels follow the signal order in which ReadRecords lays out the samples, so the two
    // have to change together.
    for (const char* label : kLabels) {
        header.signals.push_back(
            {label, "uV", kPhysicalMinimum, kPhysicalMaximum, kDigitalMinimum, kDigitalMaximum, format::kSampleRateHz});
    }
    header.year = stamp->year;
    header.month = stamp->month;
    header.day = stamp->day;
    header.hour = stamp->hour;
    header.minute = stamp->minute;
    header.second = stamp->second;
    header.equipment = options.secondGeneration ? "Kelvara 2" : "Kelvara";
    // Each annotation signal holds one annotation per data record.
    header.annotationSignals = std::clamp(static_cast<int>((annotations.size() + records - 1) / records), 1, 64);

    fs::path temp = target;
    // Appending to the target's name keeps the file in the same folder, where a rename can replace
    // the target in one step. Process id and counter keep exports that run at once from sharing a
    // file.
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(tempCounter.fetch_add(1));
    EdfLibSink edflib;
    EdfSink& sink = options.sink != nullptr ? *options.sink : edflib;
    // Closes before removing, and ignores failures of the clean-up so that the first reason is the
    // one reported. It also runs after a failed Open and after Close, so a sink has to accept
    // Close in both cases.
    const auto abandon = [&](const std::string& reason) {
        static_cast<void>(sink.Close());
        std::error_code ignored;
        fs::remove(temp, ignored);
        return runtime::Error{Stopped(reason)};
    };
    if (auto opened = sink.Open(temp, header); !opened) {
        return abandon(opened.error());
    }
    const std::span<const std::int16_t> all{*samples};
    for (std::size_t r = 0; r < records; ++r) {
        if (auto written = sink.WriteRecord(all.subspan(r * format::kBlockValues, format::kBlockValues)); !written) {
            return abandon(written.error());
        }
    }
    for (const EdfAnnotation& annotation : annotations) {
        if (auto written = sink.WriteAnnotation(annotation); !written) {
            return abandon(written.error());
        }
    }
    if (auto closed = sink.Close(); !closed) {
        return abandon(closed.error());
    }
    if (auto checked = CheckWritten(temp, records); !checked) {
        return abandon(checked.error());
    }
    // Flushed before the rename, so that the target's name does not come to stand for data still
    // on its way to the disk.
    if (auto flushed = FlushToDisk(temp); !flushed) {
        return abandon(flushed.error());
    }
    // Up to this point an existing target keeps its old content.
    fs::rename(temp, target, ec);
    if (ec) {
        return abandon(target.string() + ": cannot put the file in place: " + ec.message());
    }
    return result;
}
