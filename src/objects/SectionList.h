#pragma once

#include <vector>

namespace Velmora::InfiniteObjects {

// The distinct sections a template may appear in.
class SectionList {
public:
    SectionList() = default;
    explicit SectionList(const std::vector<int>& sections);
    int Count() const { return static_cast<int>(sections.size()); }
    bool ContainsSection(int section) const;

private:
    std::vector<int> sections; // sorted, distinct
};

} // namespace Velmora::InfiniteObjects
