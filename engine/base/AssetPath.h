#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_RWops;

namespace engine {

// A place content is read from: a folder (on Android the APK's assets, which
// SDL reads for relative names), or a content pack.
class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // A new stream over the file's bytes; null when this source lacks it.
    virtual SDL_RWops* open(const std::string& file) = 0;
    // Where the file is, for log lines and records.
    virtual std::string where(const std::string& file) const = 0;
};

// Content that holds a file several names ask for once lists the other names
// in this table: lines of "name<TAB>stored name" (tools/contentpack writes it).
constexpr const char* kAliasTable = "content-aliases.txt";

// The table's lines as name to stored name. A line that is not
// "name<TAB>stored name", or whose stored name `holds` denies, is said
// ("<table> line N ...", `table` naming the table as a log line begins, e.g.
// "content pack: c.zip:content-aliases.txt") and left out: that name is
// then missing, as any other.
std::map<std::string, std::string> parseAliasTable(
    const std::string& text, const std::string& table, const std::string& holder,
    const std::function<bool(const std::string&)>& holds);

// Files below a folder ("" for names as they are). A name the folder lacks is
// looked up in the folder's alias table, when it has one.
std::shared_ptr<AssetSource> folderSource(std::string folder);

// The one seam every content read goes through: images, particle files and
// sounds. The platform sets the sources: the desktop's --assets folder or
// pack, the APK's assets on Android. Safe to read from any thread.
void setAssetSources(std::vector<std::shared_ptr<AssetSource>> sources);
// The same with a folder source each.
void setAssetSearchPath(const std::vector<std::string>& folders);

// A stream over the first source's copy of the file (an absolute name is
// opened as it is), with where it was found in *where; null when no source
// has it. Close it with SDL_RWclose, or hand it to a loader that frees it.
SDL_RWops* openAsset(const std::string& file, std::string* where = nullptr);
// The same over the given folders instead of the sources.
SDL_RWops* openAsset(const std::string& file, const std::vector<std::string>& folders,
                     std::string* where = nullptr);

// The whole file; false with a reason in *why.
bool readAsset(const std::string& file, std::vector<char>& bytes, std::string* why = nullptr);
// The rest of a stream, which is closed either way; false when it fails.
bool readStream(SDL_RWops* stream, std::vector<char>& bytes);

// A stream that owns its bytes and frees them when closed.
SDL_RWops* streamOwning(std::vector<char> bytes);

}  // namespace engine
