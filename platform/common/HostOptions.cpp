/*
 * Turns the program's argument list into a HostOptions, or into a sentence saying why it can't be
 * read. One pass over the arguments fills a set that starts from the defaults, and the first bad
 * argument ends it with its message, so a caller gets complete options or none. Rules that tie two
 * options together wait until the pass is over, which makes the order on the command line
 * irrelevant. Numbers go through two strict helpers that refuse text with anything left over.
 */
#include "platform/common/HostOptions.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

// The whole text must be a number: from_chars stops at the first character it can't use, so "12x"
// parses as 12 but leaves end short of the text's end and is refused. Empty text, a leading space
// or plus sign, and values too large for an int give nothing as well. Negative numbers pass, so
// each caller sets its own lower limit.
std::optional<int> ParseInt(const std::string& text) {
    int value{0};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// As strict as ParseInt about leftover characters. The finite check is needed because from_chars
// reads "inf" and "nan" as valid doubles, and a NaN would also slip past the comparison with zero.
// Zero itself is accepted.
std::optional<double> ParseSeconds(const std::string& text) {
    double value{0.0};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// The defaults quoted in this text are written out by hand, while the real ones are the member
// initialisers of HostOptions and the device profiles, so a change there has to be repeated here.
std::string HostOptions::Usage() {
    return "usage: kelvara [options]\n"
           "  --device tablet|phone      the device profile (default tablet: 1920x1200, 10.1 in;\n"
           "                             phone: 2400x1080, 6.7 in)\n"
           "  --headless                 no window: offscreen at the device resolution, virtual clock\n"
           "  --automation               read driver commands (JSON lines) on standard input\n"
           "  --scene NAME               the first scene instead of the start-up (gallery shows every GUI\n"
           "                             element, monitor the headband link monitor); a wrong name lists them\n"
           "  --data-dir DIR             the data folder\n"
           "  --permissions ask|deny|grant  how permission requests are answered (default grant)\n"
           "  --api-level N              the Android API level the app sees (default 33)\n"
           "  --camera real|pictures|none  the camera the app is given (default: the machine's own, if any)\n"
           "  --camera-image FILE|DIR    the PNG picture, or folder of them, the picture camera films\n"
           "  --osc HOST:PORT            send live data over OSC (UDP) for this run\n"
           "  --frames N, --seconds S    a headless run ends after N frames or S virtual seconds\n"
           "  --screenshot FILE          save a PNG of the last frame when the run ends\n"
           "  --version                  print the version and the build\n"
           "  --help                     this text\n";
}

// A repeated option simply overwrites the earlier one, so the last wins. Help and version only set
// their flags and parsing goes on: "--help --bogus" still returns the unknown option message.
std::variant<HostOptions, std::string> HostOptions::Parse(const std::vector<std::string>& arguments) {
    HostOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg{arguments[i]};
        // Takes the next argument and moves the loop's index onto it, so the loop doesn't read the
        // value as an option. With "--frames 10" at positions 0 and 1, i becomes 1 here and the
        // loop goes on at 2. The value is taken whatever it looks like: "--scene --headless" names
        // a scene "--headless".
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--automation") {
            options.automation = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--device" || arg == "--scene" || arg == "--data-dir" || arg == "--permissions" ||
                   arg == "--api-level" || arg == "--frames" || arg == "--seconds" || arg == "--screenshot" ||
                   arg == "--camera" || arg == "--camera-image" || arg == "--osc") {
            // Called once for all options that take a value, since each call uses up an argument.
            // An option that stands last has none and is reported by name.
            const auto v = value();
            if (!v) {
                return arg + " needs a value";
            }
            if (arg == "--device") {
                // An unknown name leaves no profile, and the default device is never used silently
                // in its place.
                const auto profile = DeviceProfile::ByName(*v);
                if (!profile) {
                    return "unknown device: " + *v + " (tablet or phone)";
                }
                options.device = *profile;
            } else if (arg == "--scene") {
                options.scene = *v;
            } else if (arg == "--data-dir") {
                options.dataDir = *v;
            } else if (arg == "--permissions") {
                if (*v == "ask") {
                    options.permissions = PermissionMode::Ask;
                } else if (*v == "deny") {
                    options.permissions = PermissionMode::Deny;
                } else if (*v == "grant") {
                    options.permissions = PermissionMode::Grant;
                } else {
                    return "unknown permission mode: " + *v + " (ask, deny or grant)";
                }
            } else if (arg == "--api-level") {
                const auto level = ParseInt(*v);
                // Levels start at 1, so zero and negative numbers get the same message as text
                // that is no number.
                if (!level || *level < 1) {
                    return "bad API level: " + *v;
                }
                options.apiLevel = *level;
            } else if (arg == "--camera") {
                if (*v == "real") {
                    options.camera = CameraChoice::Real;
                } else if (*v == "pictures") {
                    options.camera = CameraChoice::Pictures;
                } else if (*v == "none") {
                    options.camera = CameraChoice::None;
                } else {
                    return "unknown camera: " + *v + " (real, pictures or none)";
                }
            } else if (arg == "--osc") {
                // The host and port are checked by the stream's own settings reader when the app starts.
                if (v->empty() || v->find(':') == std::string::npos) {
                    return "--osc needs HOST:PORT";
                }
                options.oscTarget = *v;
            } else if (arg == "--camera-image") {
                if (v->empty()) {
                    return "--camera-image needs a file or a folder";
                }
                options.cameraImage = *v;
            } else if (arg == "--frames") {
                const auto frames = ParseInt(*v);
                // Zero frames is a valid count and stays distinct from an absent option, which
                // leaves the field empty.
                if (!frames || *frames < 0) {
                    return "bad frame count: " + *v;
                }
                options.frames = *frames;
            } else if (arg == "--seconds") {
                const auto seconds = ParseSeconds(*v);
                if (!seconds) {
                    return "bad seconds: " + *v;
                }
                options.seconds = *seconds;
            } else {
                // Only --screenshot is left at this point. A name added to the list of options
                // with values needs its own branch above, or its value would end up here as the
                // screenshot path.
                options.screenshot = *v;
            }
        } else {
            return "unknown option: " + arg;
        }
    }
    // The pictures need a source, and a source means the pictures.
    if (!options.cameraImage.empty()) {
        // A picture source alone is enough: "--camera-image a.png" selects the picture camera.
        // Together with "--camera none" or "--camera real" it is a contradiction and is refused.
        // This has to run after the loop, because --camera may come after --camera-image.
        if (options.camera == CameraChoice::Default) {
            options.camera = CameraChoice::Pictures;
        } else if (options.camera != CameraChoice::Pictures) {
            return "--camera-image goes with --camera pictures";
        }
    } else if (options.camera == CameraChoice::Pictures) {
        return "--camera pictures needs --camera-image FILE|DIR";
    }
    return options;
}

}  // namespace platform
