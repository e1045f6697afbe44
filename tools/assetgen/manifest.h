// Every content file the game can ask for, by name: the one list that the generator writes
// and the content tests check (the game's own, in screens/ContentFiles.h).
#pragma once

#include <string>
#include <vector>

#include "screens/ContentFiles.h"
#include "tools/assetgen/layout.h"

namespace assetgen {

static_assert(kItems == content::kRowItems, "the generator draws every item the game names");

using content::formatName;
using content::ParticleFile;
using content::particleFiles;

inline std::vector<std::string> assetManifest() {
    return content::files();
}

}  // namespace assetgen
