// packcontent: the content folder as one zip content pack, each distinct file stored once.
//   packcontent ASSET_DIR PACK.zip
// Files with the same bytes are stored under the first of their names (in name order); the
// others are lines of the alias table (content-aliases.txt, "name<TAB>stored name"), which
// the game's content pack reads. A zip whose central directory named one local entry twice
// would say the same in fewer bytes, but zip readers refuse overlapping entries (libzip's
// consistency check among them, as zip-bomb defences do) and Android's packaging rewrites
// them: a table file is plain content every reader takes.
// Pictures and sounds are stored as they are (they are compressed already; stored they are
// read without inflating), the rest deflated. The pack depends only on the files: names in
// order, one fixed time stamp.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kAliasTable = "content-aliases.txt";
constexpr time_t kTime = 1262304000;  // 2010-01-01, any fixed time

bool compressedAlready(const std::string& name) {
    for (const char* tail : {".png", ".jpg", ".mp3"}) {
        const size_t n = std::char_traits<char>::length(tail);
        if (name.size() >= n && name.compare(name.size() - n, n, tail) == 0) return true;
    }
    return false;
}

// libzip reads the bytes when the archive is closed: `kept` holds them until then.
bool add(zip_t* archive, const std::string& name, std::string bytes, std::list<std::string>& kept) {
    kept.push_back(std::move(bytes));
    zip_source_t* source = zip_source_buffer(archive, kept.back().data(), kept.back().size(), 0);
    if (!source) return false;
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    const auto at = static_cast<zip_uint64_t>(index);
    return zip_set_file_compression(
               archive, at, compressedAlready(name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) == 0 &&
           zip_file_set_mtime(archive, at, kTime, 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packcontent ASSET_DIR PACK.zip\n");
        return 2;
    }
    const fs::path dir = argv[1];
    const std::string pack = argv[2];
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    if (error || names.empty()) {
        std::fprintf(stderr, "packcontent: no content in %s\n", dir.c_str());
        return 1;
    }
    std::sort(names.begin(), names.end());

    const std::string partial = pack + ".part";
    int code = 0;
    zip_t* archive = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        std::fprintf(stderr, "packcontent: cannot make %s\n", partial.c_str());
        return 1;
    }
    std::map<std::string, std::string> storedAs;  // bytes to the name they are stored under
    std::list<std::string> kept;
    std::string aliases;
    size_t bytesIn = 0, bytesStored = 0;
    int stored = 0, aliased = 0;
    bool ok = true;
    for (const std::string& name : names) {
        std::ifstream in(dir / name, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ok = ok && !in.bad();
        bytesIn += bytes.size();
        auto [at, fresh] = storedAs.emplace(bytes, name);
        if (!fresh) {
            aliases += name + "\t" + at->second + "\n";
            ++aliased;
            continue;
        }
        ok = ok && add(archive, name, bytes, kept);
        bytesStored += bytes.size();
        ++stored;
    }
    if (!aliases.empty()) ok = ok && add(archive, kAliasTable, aliases, kept);
    if (!ok || zip_close(archive) != 0) {
        std::fprintf(stderr, "packcontent: cannot write %s: %s\n", partial.c_str(),
                     zip_strerror(archive));
        zip_discard(archive);
        return 1;
    }
    fs::rename(partial, pack, error);
    if (error) {
        std::fprintf(stderr, "packcontent: cannot write %s: %s\n", pack.c_str(),
                     error.message().c_str());
        return 1;
    }
    std::printf(
        "packcontent: %s: %d files stored (%zu bytes), %d more by alias (%zu bytes saved), "
        "%ju bytes in all\n",
        pack.c_str(), stored, bytesStored, aliased, bytesIn - bytesStored,
        static_cast<uintmax_t>(fs::file_size(pack)));
    return 0;
}
