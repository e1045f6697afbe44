#pragma once

#include <string>
#include <vector>

// The pictures the first scene (the loading screen) shows: content without
// them is not the game's, and the desktop says so before it opens a window.
inline const std::vector<std::string>& firstSceneFiles() {
    static const std::vector<std::string> files = {
        "Loading_Background.png",
        "Loding_Tessaly_Title.png",
        "Loading-1.png",
        "Cloud-1.png",
        "Tree-1.png",
        "Bird-1.png",
        "boy1.png",
        "girl1.png",
    };
    return files;
}
