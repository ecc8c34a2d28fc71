#include "platform/data/JsonDocument.h"

#include <algorithm>
#include <tuple>

namespace Velmora::Platform {

namespace {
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

void SkipSpace(std::string_view text, std::size_t& pos) {
    while (pos < text.size() &&
           (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
}

// False when the string does not end.
bool ScanString(std::string_view text, std::size_t& pos, std::string* out) {
    ++pos; // opening quote
    while (pos < text.size() && text[pos] != '"') {
        char c = text[pos++];
        if (c != '\\') {
            if (out) *out += c;
            continue;
        }
        if (pos >= text.size()) return false;
        char e = text[pos++];
        if (e == 'u') {
            unsigned cp = 0;
            for (int i = 0; i < 4 && pos < text.size(); ++i)
                cp = cp * 16 + static_cast<unsigned>(Hex(text[pos++]));
            if (cp >= 0xD800 && cp < 0xDC00 && pos + 6 <= text.size() && text[pos] == '\\' &&
                text[pos + 1] == 'u') {
                unsigned lo = 0;
                for (int i = 0; i < 4; ++i) lo = lo * 16 + static_cast<unsigned>(Hex(text[pos + 2 + i]));
                pos += 6;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            }
            if (out) AppendUtf8(*out, cp);
        } else if (out) {
            switch (e) {
            case 'b':
                *out += '\b';
                break;
            case 'f':
                *out += '\f';
                break;
            case 'n':
                *out += '\n';
                break;
            case 'r':
                *out += '\r';
                break;
            case 't':
                *out += '\t';
                break;
            default:
                *out += e;
                break;
            }
        }
    }
    ++pos; // closing quote
    return pos <= text.size();
}

bool Take(std::string_view text, std::size_t& pos, char c) {
    SkipSpace(text, pos);
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

bool Next(std::string_view text, std::size_t& pos, char c) {
    SkipSpace(text, pos);
    return pos < text.size() && text[pos] == c;
}

// Steps over one value without checking it.
bool SkipValue(std::string_view text, std::size_t& pos) {
    SkipSpace(text, pos);
    if (pos >= text.size()) return false;
    char c = text[pos];
    if (c == '"') return ScanString(text, pos, nullptr);
    if (c == '{' || c == '[') {
        int open = 0;
        while (pos < text.size()) {
            char d = text[pos];
            if (d == '"') {
                if (!ScanString(text, pos, nullptr)) return false;
                continue;
            }
            ++pos;
            if (d == '{' || d == '[')
                ++open;
            else if ((d == '}' || d == ']') && --open == 0)
                return true;
        }
        return false;
    }
    std::size_t start = pos;
    while (pos < text.size() && std::string_view(",]} \t\n\r").find(text[pos]) == std::string_view::npos)
        ++pos;
    return pos > start;
}

// The members of an object, one call of `member` (key, where its value starts) for each; the
// callback steps over the value.
template <typename Member> bool ScanObject(std::string_view text, std::size_t& pos, Member&& member) {
    if (!Take(text, pos, '{')) return false;
    if (Take(text, pos, '}')) return true;
    std::string key;
    do {
        key.clear();
        if (!Next(text, pos, '"') || !ScanString(text, pos, &key) || !Take(text, pos, ':')) return false;
        SkipSpace(text, pos);
        if (!member(key, pos)) return false;
    } while (Take(text, pos, ','));
    return Take(text, pos, '}');
}
} // namespace

bool JsonDocument::ListNames(std::string_view text, std::string_view listKey, std::vector<NameAt>& out) {
    out.clear();
    std::size_t pos = Start(text);
    auto item = [&](const std::string& key, std::size_t& at) {
        if (key != "name") return SkipValue(text, at);
        if (out.back().offset != std::string::npos || !Next(text, at, '"')) return false;
        out.back().offset = at;
        return ScanString(text, at, &out.back().name) && !out.back().name.empty();
    };
    auto list = [&](std::size_t& at) {
        if (!Take(text, at, '[')) return false;
        if (Take(text, at, ']')) return true;
        do {
            out.push_back({"", std::string::npos});
            if (!ScanObject(text, at, item) || out.back().offset == std::string::npos) return false;
        } while (Take(text, at, ','));
        return Take(text, at, ']');
    };
    bool listed = false;
    auto top = [&](const std::string& key, std::size_t& at) {
        if (key == "comment") return SkipValue(text, at);
        if (key != listKey || listed) return false;
        listed = true;
        return list(at);
    };
    if (!ScanObject(text, pos, top) || !listed) return false;
    SkipSpace(text, pos);
    return pos == text.size();
}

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
    file_ = std::move(file);
    text_.assign(text);
    offsets_.clear();
    indexed_ = false;
    root_ = Json();
    try {
        root_ = Json::parse(text_);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // nlohmann prefixes its own id and position; keep just the explanation.
        if (auto colon = what.find("column "); colon != std::string::npos)
            if (auto sep = what.find(": ", colon); sep != std::string::npos) what = what.substr(sep + 2);
        auto [line, column] = PositionOfOffset(e.byte > 0 ? e.byte - 1 : 0);
        report.Add({file_, line, column, "", "not valid JSON: " + what});
        return false;
    } catch (const Json::exception& e) {
        // A number too large for a double, say; nlohmann gives no offset, so find the token.
        std::string what = e.what();
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
        int line = 0, column = 0;
        if (auto q = what.find('\''); q != std::string::npos) {
            std::string token = what.substr(q + 1, what.rfind('\'') - q - 1);
            if (auto at = text_.find(token); !token.empty() && at != std::string::npos)
                std::tie(line, column) = PositionOfOffset(at);
        }
        report.Add({file_, line, column, "", "not valid JSON: " + what});
        return false;
    }
    if (MaxOpenContainers(text_) <= MaxDepth) return true;
    // Too deep, or an empty list just at the limit: the walk tells which, and where.
    std::size_t pos = Start(text_);
    if (!Scan(pos, "", 0)) {
        auto [line, column] = PositionOfOffset(pos);
        report.Add(
            {file_, line, column, "", "nested more than " + std::to_string(MaxDepth) + " levels deep"});
        root_ = Json();
        return false;
    }
    return true;
}

void JsonDocument::IndexPositions() const {
    if (indexed_) return;
    indexed_ = true;
    std::size_t pos = Start(text_);
    Scan(pos, "", 0);
}

// The text is known to be valid JSON here, so the walk only needs to find where values start.
bool JsonDocument::Scan(std::size_t& pos, const std::string& path, int depth) const {
    if (depth > MaxDepth) return false;
    SkipSpace(text_, pos);
    if (pos >= text_.size()) return true;
    offsets_.emplace(path, pos);
    char c = text_[pos];
    if (c == '{') {
        ++pos;
        SkipSpace(text_, pos);
        if (pos < text_.size() && text_[pos] == '}') {
            ++pos;
            return true;
        }
        while (pos < text_.size()) {
            SkipSpace(text_, pos);
            std::string key;
            ScanString(text_, pos, &key);
            SkipSpace(text_, pos);
            ++pos; // ':'
            if (!Scan(pos, Child(path, key), depth + 1)) return false;
            SkipSpace(text_, pos);
            if (pos < text_.size() && text_[pos++] == '}') break;
        }
    } else if (c == '[') {
        ++pos;
        SkipSpace(text_, pos);
        if (pos < text_.size() && text_[pos] == ']') {
            ++pos;
            return true;
        }
        for (std::size_t i = 0; pos < text_.size(); ++i) {
            if (!Scan(pos, Child(path, i), depth + 1)) return false;
            SkipSpace(text_, pos);
            if (pos < text_.size() && text_[pos++] == ']') break;
        }
    } else if (c == '"') {
        ScanString(text_, pos, nullptr);
    } else {
        while (pos < text_.size() && text_[pos] != ',' && text_[pos] != '}' && text_[pos] != ']' &&
               text_[pos] != ' ' && text_[pos] != '\n' && text_[pos] != '\r' && text_[pos] != '\t')
            ++pos;
    }
    return true;
}

std::pair<int, int> JsonDocument::PositionOfOffset(std::size_t offset) const {
    return PositionOfOffset(text_, offset);
}

std::pair<int, int> JsonDocument::PositionOfOffset(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    int line = 1, column = 1;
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
        path.erase(path.rfind('/'));
    }
}

void JsonDocument::Problem(DataReport& report, const std::string& path, std::string message) const {
    auto [line, column] = PositionOf(path);
    report.Add({file_, line, column, path, std::move(message)});
}

} // namespace Velmora::Platform
