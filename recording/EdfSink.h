#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "runtime/Result.h"

// The header of an EDF+C file of equally sampled signals in data records of one second.
struct EdfSignalHeader {
    std::string label;
    std::string physicalDimension;
    double physicalMinimum{0.0};
    double physicalMaximum{0.0};
    int digitalMinimum{0};
    int digitalMaximum{0};
    int samplesPerRecord{0};
};

struct EdfHeader {
    std::vector<EdfSignalHeader> signals;
    int year{0};
    int month{0};
    int day{0};
    int hour{0};
    int minute{0};
    int second{0};
    std::string equipment;
    // Room for annotations: each annotation signal holds one annotation per data record.
    int annotationSignals{1};
};

// An event of the recording: onset and duration in seconds (a negative duration: none).
struct EdfAnnotation {
    double onsetSeconds{0.0};
    double durationSeconds{-1.0};
    std::string description;
};

// Where an EDF+ file is written: one file per object, opened, filled with data records and annotations, then
// closed. The exporter writes through this seam so that a test can make any step fail; EdfLibSink writes with
// EDFlib. Used by one thread at a time.
class EdfSink {
public:
    virtual ~EdfSink() = default;
    virtual runtime::Result<void> Open(const std::filesystem::path& file, const EdfHeader& header) = 0;
    // One data record: every signal's samples, signal after signal, as digital values.
    virtual runtime::Result<void> WriteRecord(std::span<const std::int16_t> samples) = 0;
    virtual runtime::Result<void> WriteAnnotation(const EdfAnnotation& annotation) = 0;
    // Finishes the file. Closing a sink that is not open does nothing.
    virtual runtime::Result<void> Close() = 0;
};

// EDF+ through EDFlib. EDFlib's open and close share global state, so they run under one process-wide lock;
// a sink that is destroyed while open closes its file.
class EdfLibSink final : public EdfSink {
public:
    EdfLibSink() = default;
    ~EdfLibSink() override;
    EdfLibSink(const EdfLibSink&) = delete;
    EdfLibSink& operator=(const EdfLibSink&) = delete;

    runtime::Result<void> Open(const std::filesystem::path& file, const EdfHeader& header) override;
    runtime::Result<void> WriteRecord(std::span<const std::int16_t> samples) override;
    runtime::Result<void> WriteAnnotation(const EdfAnnotation& annotation) override;
    runtime::Result<void> Close() override;

private:
    int handle_{-1};
    std::filesystem::path file_{};
    std::vector<short> record_{};
};
