/*
 * Writes an EDF+ file through EDFlib. Opening creates the file and hands EDFlib the whole header;
 * after that come data records and annotations, and closing finishes the file. A negative handle
 * means that no file is open: writes are then refused and closing does nothing. Opening also fixes
 * the size of a data record, and later records must match it exactly.
 */
#include "recording/EdfSink.h"

#include <edflib.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// A function-local static is built on first use, even when several threads arrive at once, so the
// lock exists before the first sink needs it.
std::mutex& EdfLibLock() {
    static std::mutex lock;
    return lock;
}

std::string OpenFailure(int code) {
    switch (code) {
        case EDFLIB_MALLOC_ERROR:
            return "out of memory";
        case EDFLIB_NO_SUCH_FILE_OR_DIRECTORY:
            return "the file cannot be created (no such folder, no permission or no space)";
        case EDFLIB_MAXFILES_REACHED:
            return "too many EDF files are open";
        case EDFLIB_FILE_ALREADY_OPENED:
            return "the file is already open";
        case EDFLIB_NUMBER_OF_SIGNALS_INVALID:
            return "the number of signals is not allowed";
        default:
            return "EDFlib error " + std::to_string(code);
    }
}

// EDFlib counts annotation times in units of 100 microseconds.
long long AnnotationUnits(double seconds) { return std::llround(seconds * 10000.0); }

}  // namespace

// A destructor cannot report a failed close, so the result is dropped here. A caller that must
// know whether the file was finished calls Close() first.
EdfLibSink::~EdfLibSink() { static_cast<void>(Close()); }

runtime::Result<void> EdfLibSink::Open(const std::filesystem::path& file, const EdfHeader& header) {
    if (handle_ >= 0) {
        return runtime::Error{file_.string() + ": the EDF writer is already writing a file"};
    }
    const auto signalCount = static_cast<int>(header.signals.size());
    {
        const std::lock_guard guard{EdfLibLock()};
        handle_ = edfopen_file_writeonly(file.c_str(), EDFLIB_FILETYPE_EDFPLUS, signalCount);
    }
    if (handle_ < 0) {
        // EDFlib returns its error code in place of a handle, as a negative number. It is kept for
        // the message, and the handle goes back to -1 so that the sink can be opened again.
        const int code = handle_;
        handle_ = -1;
        return runtime::Error{file.string() + ": cannot create the EDF file: " + OpenFailure(code)};
    }
    file_ = file;
    bool ok = true;
    std::size_t samples = 0;
    for (int s = 0; s < signalCount; ++s) {
        const EdfSignalHeader& h = header.signals[static_cast<std::size_t>(s)];
        // After the first refusal `ok &&` skips the remaining EDFlib calls, while the loop still
        // runs to its end.
        ok = ok && edf_set_samplefrequency(handle_, s, h.samplesPerRecord) == 0;
        ok = ok && edf_set_physical_maximum(handle_, s, h.physicalMaximum) == 0;
        ok = ok && edf_set_physical_minimum(handle_, s, h.physicalMinimum) == 0;
        ok = ok && edf_set_digital_maximum(handle_, s, h.digitalMaximum) == 0;
        ok = ok && edf_set_digital_minimum(handle_, s, h.digitalMinimum) == 0;
        ok = ok && edf_set_label(handle_, s, h.label.c_str()) == 0;
        ok = ok && edf_set_physical_dimension(handle_, s, h.physicalDimension.c_str()) == 0;
        // The sum becomes the length of a data record: four signals of 250 samples each make 1000
        // values.
        samples += static_cast<std::size_t>(h.samplesPerRecord);
    }
    ok = ok && edf_set_startdatetime(handle_, header.year, header.month, header.day, header.hour, header.minute,
                                     header.second) == 0;
    ok = ok && edf_set_equipment(handle_, header.equipment.c_str()) == 0;
    ok = ok && edf_set_number_of_annotation_signals(handle_, header.annotationSignals) == 0;
    if (!ok) {
        // Close() takes the EDFlib lock itself. The guard in Open has gone out of scope by now;
        // with a std::mutex still held, this call would deadlock.
        static_cast<void>(Close());
        return runtime::Error{file.string() +
                              ": EDFlib refused the header (a start date outside 1985 to 2084, or "
                              "a signal's range)"};
    }
    record_.assign(samples, 0);
    return runtime::Ok();
}

runtime::Result<void> EdfLibSink::WriteRecord(std::span<const std::int16_t> samples) {
    // The size must match exactly, because EDFlib gets only a pointer and reads as many samples as
    // the header announced.
    if (handle_ < 0 || samples.size() != record_.size()) {
        return runtime::Error{file_.string() + ": a data record of the wrong size, or no file open"};
    }
    std::copy(samples.begin(), samples.end(), record_.begin());
    if (edf_blockwrite_digital_short_samples(handle_, record_.data()) != 0) {
        return runtime::Error{file_.string() + ": cannot write a data record (is the disk full?)"};
    }
    return runtime::Ok();
}

runtime::Result<void> EdfLibSink::WriteAnnotation(const EdfAnnotation& annotation) {
    if (handle_ < 0) {
        return runtime::Error{file_.string() + ": no EDF file open"};
    }
    // 2.5 seconds become 25000 units and a duration of 0 stays 0. Any negative duration becomes
    // exactly -1, EDFlib's mark for no duration, where scaling -0.5 would give -5000.
    const long long duration = annotation.durationSeconds < 0.0 ? -1 : AnnotationUnits(annotation.durationSeconds);
    if (edfwrite_annotation_utf8(handle_, AnnotationUnits(annotation.onsetSeconds), duration,
                                 annotation.description.c_str()) != 0) {
        return runtime::Error{file_.string() + ": cannot keep the annotation \"" + annotation.description + "\""};
    }
    return runtime::Ok();
}

runtime::Result<void> EdfLibSink::Close() {
    if (handle_ < 0) {
        return runtime::Ok();
    }
    int result = 0;
    {
        const std::lock_guard guard{EdfLibLock()};
        result = edfclose_file(handle_);
    }
    // Cleared even when closing failed, so that the handle is not closed twice. The failure is
    // therefore reported once, and a second Close() returns Ok.
    handle_ = -1;
    if (result != 0) {
        return runtime::Error{file_.string() + ": cannot finish the EDF file (is the disk full?)"};
    }
    return runtime::Ok();
}
