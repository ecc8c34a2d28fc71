/*
 * Sorts the sections and drops duplicates at construction, because ContainsSection relies on that
 * order for its binary search; an empty list contains nothing.
 */
#include "objects/SectionList.h"

#include <algorithm>

namespace Velmora::InfiniteObjects {

SectionList::SectionList(const std::vector<int>& list) : sections(list) {
    std::sort(sections.begin(), sections.end());
    sections.erase(std::unique(sections.begin(), sections.end()), sections.end());
}

bool SectionList::ContainsSection(int section) const {
    return std::binary_search(sections.begin(), sections.end(), section);
}

} // namespace Velmora::InfiniteObjects
