/*
 * Parses JSON with nlohmann, maps JSON pointers back to lines and columns, and can list the named
 * objects of a file without building any values. ParsePart keeps its own copy of the text, from
 * which syntax errors are placed at once; later problems go through PositionOf, which indexes
 * where the values start on first use. Scan does that indexing and also settles the exact nesting
 * depth, relying on the text having parsed. Checker relies on nothing and verifies the grammar
 * itself; ListNames is built on it, and Scan borrows its string reading.
 */
#include "platform/data/JsonDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace Velmora::Platform {

namespace {
// Puts the top bits in the lead byte and six bits in each byte after it: 0x20AC becomes E2 82 AC.
// Escape joins surrogate pairs before calling, so `cp` is at most 0x10FFFF.
void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Past a byte order mark.
std::size_t Start(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

// Of text known to be valid JSON: no value can be deeper than this.
int MaxOpenContainers(std::string_view text) {
    // Counts brackets outside strings only: [{"a":"]"}] gives 2.
    int open = 0, most = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            most = std::max(most, ++open);
        } else if (c == '}' || c == ']') {
            --open;
        }
    }
    return most;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Walks a text as the parser would, checking that it is JSON without building anything.
class Checker {
public:
    explicit Checker(std::string_view text) : pos(Start(text)), text_(text) {}

    std::size_t pos;
    int line = 1;
    // Stays 0 on the first line even after a byte order mark, so columns agree with
    // PositionOfOffset, which counts those bytes too.
    std::size_t lineStart = 0;

    // The one place where lines are counted. That is enough because String refuses a raw newline,
    // so line breaks can stand only between tokens.
    void Space() {
        for (; pos < text_.size(); ++pos) {
            char c = text_[pos];
            if (c == ' ') continue;
            if (c == '\n') {
                ++line;
                lineStart = pos + 1;
            } else if (c != '\t' && c != '\r') {
                return;
            }
        }
    }
    bool Take(char c) {
        Space();
        if (pos >= text_.size() || text_[pos] != c) return false;
        ++pos;
        return true;
    }
    bool At(char c) {
        Space();
        return pos < text_.size() && text_[pos] == c;
    }
    bool AtEnd() {
        Space();
        return pos == text_.size();
    }

    // The depth test comes before any recursion, which bounds the stack however deeply the text
    // nests.
    bool Value(int depth) {
        if (depth > JsonDocument::MaxDepth) return false;
        Space();
        if (pos >= text_.size()) return false;
        switch (text_[pos]) {
        case '{':
            return Object([&](const std::string&) { return Value(depth + 1); });
        case '[':
            return List([&] { return Value(depth + 1); });
        case '"':
            return String(nullptr);
        case 't':
            return Word("true");
        case 'f':
            return Word("false");
        case 'n':
            return Word("null");
        default:
            return Number();
        }
    }

    // `member(key)` reads each member's value.
    template <typename Member> bool Object(Member&& member) {
        if (!Take('{')) return false;
        if (Take('}')) return true;
        std::string key;
        do {
            key.clear();
            // A key must follow each comma, so {"a":1,} is refused here. `key` is reused for the
            // next member, so a callback must copy it to keep it.
            if (!At('"') || !String(&key) || !Take(':')) return false;
            if (!member(key)) return false;
        } while (Take(','));
        return Take('}');
    }

    template <typename Item> bool List(Item&& item) {
        if (!Take('[')) return false;
        if (Take(']')) return true;
        do {
            // After a comma the item must read a value; the closing bracket in [1,] is none, so
            // the list fails.
            if (!item()) return false;
        } while (Take(','));
        return Take(']');
    }

    // `pos` must be on the opening quote, which is skipped unchecked; on success it ends just past
    // the closing one. Decoded text is appended to `out`, and a null `out` means the string is
    // only checked.
    bool String(std::string* out) {
        ++pos; // opening quote
        while (pos < text_.size()) {
            std::size_t run = pos;
            while (pos < text_.size() && Plain(text_[pos])) ++pos;
            if (out) out->append(text_.substr(run, pos - run));
            if (pos >= text_.size()) return false;
            auto c = static_cast<unsigned char>(text_[pos]);
            if (c == '"') {
                ++pos;
                return true;
            }
            if (c == '\\') {
                if (!Escape(out)) return false;
                continue;
            }
            // A byte below 0x80 that gets here is a control character, which JSON allows in a
            // string only as an escape.
            std::size_t n = c < 0x80 ? 0 : Utf8Length();
            if (n == 0) return false;
            if (out) out->append(text_.substr(pos, n));
            pos += n;
        }
        return false;
    }

private:
    // ASCII that stands for itself in a string.
    static bool Plain(char c) {
        auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b < 0x80 && b != '"' && b != '\\';
    }

    // Looks at these letters only: in "truex" the x is left for the caller, which finds it where a
    // comma, a bracket or the end should be.
    bool Word(std::string_view word) {
        if (text_.substr(pos, word.size()) != word) return false;
        pos += word.size();
        return true;
    }

    bool Number() {
        std::size_t start = pos;
        auto digits = [&] {
            std::size_t from = pos;
            while (pos < text_.size() && text_[pos] >= '0' && text_[pos] <= '9') ++pos;
            return pos > from;
        };
        if (pos < text_.size() && text_[pos] == '-') ++pos;
        // A leading zero stands alone: for 01 the number ends after the 0, and the 1 then fails in
        // the caller.
        if (pos < text_.size() && text_[pos] == '0')
            ++pos;
        else if (!digits())
            return false;
        if (pos < text_.size() && text_[pos] == '.') {
            ++pos;
            if (!digits()) return false;
        }
        bool exponent = pos < text_.size() && (text_[pos] == 'e' || text_[pos] == 'E');
        if (exponent) {
            ++pos;
            if (pos < text_.size() && (text_[pos] == '+' || text_[pos] == '-')) ++pos;
            if (!digits()) return false;
        }
        // Only these can be too large for a double, which the parser refuses.
        if (exponent || pos - start > 300) {
            // Without an exponent, up to 300 characters stay below 1e300, well within a double's
            // range of about 1.8e308. The copy gives strtod the terminating null that a view
            // lacks; 1e999 comes back infinite and is refused.
            std::string token(text_.substr(start, pos - start));
            if (!std::isfinite(std::strtod(token.c_str(), nullptr))) return false;
        }
        return true;
    }

    bool Hex4(unsigned& cp) {
        if (pos + 4 > text_.size()) return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            int h = Hex(text_[pos++]);
            if (h < 0) return false;
            cp = cp * 16 + static_cast<unsigned>(h);
        }
        return true;
    }

    // Starts on the backslash and ends after the whole escape, including the second half of a
    // surrogate pair.
    bool Escape(std::string* out) {
        if (++pos >= text_.size()) return false;
        char e = text_[pos++];
        // The two strings match index by index: 'n' is found at 5, where the second one holds a
        // newline.
        if (auto i = std::string_view("\"\\/bfnrt").find(e); i != std::string_view::npos) {
            if (out) *out += "\"\\/\b\f\n\r\t"[i];
            return true;
        }
        unsigned cp = 0;
        // A low surrogate may only follow a high one, so one that comes first is refused.
        if (e != 'u' || !Hex4(cp) || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            if (text_.substr(pos, 2) != "\\u") return false;
            pos += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out) AppendUtf8(*out, cp);
        return true;
    }

    // Bytes of the well-formed UTF-8 sequence at pos; 0 when there is none.
    std::size_t Utf8Length() const {
        // Past the end this yields 0, which is in none of the ranges below, so a sequence cut off
        // by the end of the text is refused.
        auto at = [&](std::size_t i) {
            return pos + i < text_.size() ? static_cast<unsigned char>(text_[pos + i]) : 0u;
        };
        auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
        unsigned c = at(0);
        if (in(c, 0xC2, 0xDF)) return in(at(1), 0x80, 0xBF) ? 2 : 0;
        if (in(c, 0xE0, 0xEF)) {
            // The narrower ranges for the second byte shut out overlong forms (after E0) and
            // encoded surrogates (after ED). Below, F0 and F4 do the same for overlong forms and
            // for code points above 0x10FFFF.
            bool second = in(at(1), c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF);
            return second && in(at(2), 0x80, 0xBF) ? 3 : 0;
        }
        if (in(c, 0xF0, 0xF4)) {
            bool second = in(at(1), c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF);
            return second && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    std::string_view text_;
};
} // namespace

// Reads the text in one pass, with the Checker's position giving the place of each object. On
// false, `out` may still hold entries for the objects met so far, the last perhaps incomplete.
bool JsonDocument::ListNames(std::string_view text, std::string_view listKey, std::vector<NameAt>& out) {
    out.clear();
    Checker c(text);
    // The top object is level 0, the list level 1, its objects level 2.
    auto item = [&] {
        c.Space();
        // npos marks a name not seen yet; it exposes both a second "name" and an object without
        // one.
        out.push_back({"", std::string::npos, c.pos, 0, c.line, static_cast<int>(c.pos - c.lineStart) + 1});
        std::size_t n = out.size() - 1;
        bool good = c.Object([&](const std::string& key) {
            if (key != "name") return c.Value(3);
            if (out[n].offset != std::string::npos || !c.At('"')) return false;
            // At has already skipped the space, so this is the offset of the opening quote.
            out[n].offset = c.pos;
            return c.String(&out[n].name) && !out[n].name.empty();
        });
        out[n].end = c.pos;
        return good && out[n].offset != std::string::npos;
    };
    bool listed = false;
    bool good = c.Object([&](const std::string& key) {
        if (key == "comment") return c.Value(1);
        if (key != listKey || listed) return false;
        listed = true;
        return c.List(item);
    });
    // AtEnd refuses anything but space after the closing brace.
    return good && listed && c.AtEnd();
}

// Escaping leaves '/' as a separator only, which PositionOf needs to cut off one segment at a
// time: "/a" with key "b/c~d" gives "/a/b~1c~0d".
std::string JsonDocument::Child(const std::string& path, std::string_view key) {
    std::string s = path + "/";
    for (char c : key) {
        if (c == '~')
            s += "~0";
        else if (c == '/')
            s += "~1";
        else
            s += c;
    }
    return s;
}

std::string JsonDocument::Child(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

bool JsonDocument::Parse(std::string file, std::string_view text, DataReport& report) {
    return ParsePart(std::move(file), text, "", 0, 1, 1, report);
}

bool JsonDocument::ParsePart(std::string file, std::string_view text, std::string path, int depth, int line,
                             int column, DataReport& report) {
    file_ = std::move(file);
    text_.assign(text);
    path_ = std::move(path);
    depth_ = depth;
    line_ = line;
    column_ = column;
    // Offsets of an earlier text would be wrong for this one, so the index is dropped along with
    // its flag.
    offsets_.clear();
    indexed_ = false;
    // Cleared before parsing, so a failed parse leaves a null root rather than the previous
    // document.
    root_ = Json();
    try {
        root_ = Json::parse(text_);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // nlohmann prefixes its own id and position; keep just the explanation.
        if (auto colon = what.find("column "); colon != std::string::npos)
            if (auto sep = what.find(": ", colon); sep != std::string::npos) what = what.substr(sep + 2);
        // nlohmann counts bytes from 1: byte 5 is offset 4, which is column 5 on the first line of
        // a whole file.
        auto [line, column] = PositionOfOffset(e.byte > 0 ? e.byte - 1 : 0);
        report.Add({file_, line, column, "", "not valid JSON: " + what});
        return false;
    } catch (const Json::exception& e) {
        // A number too large for a double, say; nlohmann gives no offset, so find the token.
        std::string what = e.what();
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        // Stays 0, 0 when the message quotes no token or the text does not contain it; the problem
        // is then printed without a position.
        int line = 0, column = 0;
        if (auto q = what.find('\''); q != std::string::npos) {
            std::string token = what.substr(q + 1, what.rfind('\'') - q - 1);
            if (auto at = text_.find(token); !token.empty() && at != std::string::npos)
                std::tie(line, column) = PositionOfOffset(at);
        }
        report.Add({file_, line, column, "", "not valid JSON: " + what});
        return false;
    }
    // A cheap test that spares most files the walk. The count can be one too high, since an empty
    // container opens a level that no value reaches: [[]] counts 2, but its deepest value is at
    // level 1.
    if (depth_ + MaxOpenContainers(text_) <= MaxDepth) return true;
    // Too deep, or an empty list just at the limit: the walk tells which, and where.
    std::size_t pos = Start(text_);
    if (!Scan(pos, path_, depth_)) {
        auto [line, column] = PositionOfOffset(pos);
        report.Add(
            {file_, line, column, "", "nested more than " + std::to_string(MaxDepth) + " levels deep"});
        // Frees the deep tree, so that no caller can walk it recursively.
        root_ = Json();
        return false;
    }
    return true;
}

void JsonDocument::IndexPositions() const {
    if (indexed_) return;
    indexed_ = true;
    std::size_t pos = Start(text_);
    Scan(pos, path_, depth_);
}

void JsonDocument::SkipSpace(std::size_t& pos) const {
    while (pos < text_.size() &&
           (text_[pos] == ' ' || text_[pos] == '\t' || text_[pos] == '\n' || text_[pos] == '\r'))
        ++pos;
}

// The text is known to be valid JSON here, so the checker's reading of a string is the parser's.
bool JsonDocument::ScanString(std::size_t& pos, std::string* out) const {
    // Only `pos` matters here; the line count of this Checker is never read.
    Checker c(text_);
    c.pos = pos;
    bool read = c.String(out);
    pos = c.pos;
    return read;
}

// The text is known to be valid JSON here, so the walk only needs to find where values start.
bool JsonDocument::Scan(std::size_t& pos, const std::string& path, int depth) const {
    if (depth > MaxDepth) return false;
    SkipSpace(pos);
    if (pos >= text_.size()) return true;
    // emplace keeps the first offset of a path, so a key given twice is placed at its first
    // occurrence.
    offsets_.emplace(path, pos);
    char c = text_[pos];
    if (c == '{') {
        ++pos;
        SkipSpace(pos);
        if (pos < text_.size() && text_[pos] == '}') {
            ++pos;
            return true;
        }
        while (pos < text_.size()) {
            SkipSpace(pos);
            std::string key;
            ScanString(pos, &key);
            SkipSpace(pos);
            ++pos; // ':'
            // The key was decoded by ScanString, so this path equals one that a caller builds with
            // Child from the parsed key.
            if (!Scan(pos, Child(path, key), depth + 1)) return false;
            SkipSpace(pos);
            // Steps over the comma as well as the closing brace; only the brace ends the loop.
            if (pos < text_.size() && text_[pos++] == '}') break;
        }
    } else if (c == '[') {
        ++pos;
        SkipSpace(pos);
        if (pos < text_.size() && text_[pos] == ']') {
            ++pos;
            return true;
        }
        for (std::size_t i = 0; pos < text_.size(); ++i) {
            if (!Scan(pos, Child(path, i), depth + 1)) return false;
            SkipSpace(pos);
            if (pos < text_.size() && text_[pos++] == ']') break;
        }
    } else if (c == '"') {
        ScanString(pos, nullptr);
    } else {
        // Numbers, true, false and null run up to the next comma, bracket or space.
        while (pos < text_.size() && text_[pos] != ',' && text_[pos] != '}' && text_[pos] != ']' &&
               text_[pos] != ' ' && text_[pos] != '\n' && text_[pos] != '\r' && text_[pos] != '\t')
            ++pos;
    }
    return true;
}

std::pair<int, int> JsonDocument::PositionOfOffset(std::size_t offset) const {
    return PositionOfOffset(text_, offset, line_, column_);
}

std::pair<int, int> JsonDocument::PositionOfOffset(std::string_view text, std::size_t offset, int line,
                                                   int column) {
    if (offset > text.size()) offset = text.size();
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

std::pair<int, int> JsonDocument::PositionOf(std::string path) const {
    IndexPositions();
    while (true) {
        if (auto it = offsets_.find(path); it != offsets_.end()) return PositionOfOffset(it->second);
        if (path.empty()) return {0, 0};
        // Drops the last segment and tries its parent: a missing "/objects/0/name" is placed at
        // "/objects/0". `path` must be empty or start with '/'. For a part of a file, the search
        // finds nothing above the part's own path and ends at 0, 0.
        path.erase(path.rfind('/'));
    }
}

void JsonDocument::Problem(DataReport& report, const std::string& path, std::string message) const {
    auto [line, column] = PositionOf(path);
    // The problem keeps the full path asked for, even when its position is that of a parent.
    report.Add({file_, line, column, path, std::move(message)});
}

} // namespace Velmora::Platform
