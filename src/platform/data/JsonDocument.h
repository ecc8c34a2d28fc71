#pragma once

#include "platform/data/DataReport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Velmora::Platform {

// A parsed data file that can say where each value starts, so that problems found after parsing
// can still name the line and column. Positions are worked out when the first problem is placed:
// most files have none, and indexing every value of a large file costs more than parsing it.
class JsonDocument {
public:
    using Json = nlohmann::ordered_json;
    // Deeper documents are refused before anything walks them recursively.
    static constexpr int MaxDepth = 128;

    // False (with the problem reported) when the text is no JSON or nests too deeply.
    bool Parse(std::string file, std::string_view text, DataReport& report);
    // The same for one value cut out of a larger file: `path` and `depth` say where it stands there,
    // `line` and `column` where it starts, so that problems are placed in the whole file.
    bool ParsePart(std::string file, std::string_view text, std::string path, int depth, int line, int column,
                   DataReport& report);

    const Json& root() const { return root_; }
    const std::string& file() const { return file_; }

    // Reports a problem at `path`, a JSON pointer; a path that does not exist (a missing key) is
    // placed at its nearest existing parent.
    void Problem(DataReport& report, const std::string& path, std::string message) const;
    // 1-based line and column of the value at `path` (or its nearest parent); 0, 0 when unknown.
    std::pair<int, int> PositionOf(std::string path) const;
    std::pair<int, int> PositionOfOffset(std::size_t offset) const;

    // Appends a key to a JSON pointer, escaping '~' and '/'.
    static std::string Child(const std::string& path, std::string_view key);
    static std::string Child(const std::string& path, std::size_t index);

    static std::pair<int, int> PositionOfOffset(std::string_view text, std::size_t offset, int line = 1,
                                                int column = 1);

    // Where each object of the list under `listKey` stands and its "name", found without parsing:
    // for telling cheaply which file holds what, and parsing just the objects needed. True only for
    // a JSON text laid out as {listKey: [{"name": "...", ...}, ...]} (beside a "comment") with every
    // name a non-empty string given once; a text that is no JSON gives false, as does one the parser
    // would take but this look may not follow (the caller then parses it for the full account).
    struct NameAt {
        std::string name;
        std::size_t offset;     // of the name's value
        std::size_t begin, end; // of the object
        int line, column;       // of the object's start
    };
    static bool ListNames(std::string_view text, std::string_view listKey, std::vector<NameAt>& out);

private:
    bool Scan(std::size_t& pos, const std::string& path, int depth) const;
    void IndexPositions() const;
    void SkipSpace(std::size_t& pos) const;
    bool ScanString(std::size_t& pos, std::string* out) const;

    std::string file_;
    std::string text_;
    std::string path_;
    int depth_ = 0, line_ = 1, column_ = 1;
    Json root_;
    mutable bool indexed_ = false;
    mutable std::unordered_map<std::string, std::size_t> offsets_;
};

} // namespace Velmora::Platform
