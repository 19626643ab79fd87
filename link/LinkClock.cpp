#include "link/LinkClock.h"

#include <ctime>
#include <mutex>

#include "runtime/Format.h"

namespace HBX_SDK_ANDROID {

namespace {

// Ticks between 0001-01-01 and 1970-01-01.
constexpr std::int64_t kUnixEpochTicks{621355968000000000};
constexpr std::int64_t kTicksPerSecond{10000000};

struct ClockSource {
    std::mutex mutex;
    std::function<LinkClock::Reading()> source;
};

ClockSource& Source() {
    static ClockSource holder;
    return holder;
}

LinkClock::Reading SystemReading() {
    LinkClock::Reading reading;
    reading.utc = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(reading.utc);
    std::tm local{};
    if (localtime_r(&seconds, &local) != nullptr) {
        reading.localOffset = std::chrono::seconds{local.tm_gmtoff};
    }
    return reading;
}

std::int64_t UnixTicks(std::chrono::system_clock::time_point point) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
    return std::chrono::duration_cast<Ticks>(point.time_since_epoch()).count();
}

}  // namespace

LinkClock::Reading LinkClock::Now() {
    std::function<Reading()> source;
    {
        ClockSource& holder = Source();
        std::lock_guard lock{holder.mutex};
        source = holder.source;
    }
    return source ? source() : SystemReading();
}

void LinkClock::SetSource(std::function<Reading()> source) {
    ClockSource& holder = Source();
    std::lock_guard lock{holder.mutex};
    holder.source = std::move(source);
}

std::int64_t LinkClock::LocalTicks(const Reading& reading) {
    return kUnixEpochTicks + UnixTicks(reading.utc) + reading.localOffset.count() * kTicksPerSecond;
}

std::string LinkClock::GeneralUtcText(const Reading& reading) {
    using namespace std::chrono;
    const auto day = floor<days>(reading.utc);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(reading.utc - day)};
    const int hour24 = static_cast<int>(time.hours().count());
    int hour12 = hour24 % 12;
    if (hour12 == 0) {
        hour12 = 12;
    }
    return runtime::Format("{0}/{1}/{2:D4} {3}:{4:D2}:{5:D2} {6}", static_cast<unsigned>(date.month()),
                           static_cast<unsigned>(date.day()), static_cast<int>(date.year()), hour12,
                           static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                           hour24 < 12 ? "AM" : "PM");
}

double LinkClock::MillisecondsBetween(const Reading& earlier, const Reading& later) {
    return static_cast<double>(UnixTicks(later.utc) - UnixTicks(earlier.utc)) / 10000.0;
}

}  // namespace HBX_SDK_ANDROID
