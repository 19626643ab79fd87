#pragma once

#include <string>
#include <vector>

// A set of guide clips, one per guide: position 0 the first guide (putting the band on), position 1 the second
// (checking its fit). A clip is the path of a video file below the assets folder. Scene data.
struct VideoClipSet {
    std::vector<std::string> kvVideos;
};
