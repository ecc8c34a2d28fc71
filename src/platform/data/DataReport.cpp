/*
 * Gathers data problems in the order they were added and renders each as one line, for printing,
 * logging and searching alike.
 */
#include "platform/data/DataReport.h"

#include "platform/core/Log.h"

namespace Velmora::Platform {

std::string DataProblem::ToString() const {
    std::string s = file;
    if (line > 0) s += ":" + std::to_string(line) + ":" + std::to_string(column);
    s += ": ";
    if (!path.empty()) s += path + ": ";
    s += message;
    return s;
}

void DataReport::Add(DataProblem problem) {
    problems_.push_back(std::move(problem));
}

std::string DataReport::ToString() const {
    std::string s;
    for (const auto& p : problems_) s += p.ToString() + "\n";
    return s;
}

void DataReport::LogErrors() const {
    for (const auto& p : problems_) Log::Error(p.ToString());
}

// Searches the rendered line, so a fragment may match the file name, position or path as well as
// the message.
bool DataReport::Contains(const std::string& fragment) const {
    for (const auto& p : problems_)
        if (p.ToString().find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace Velmora::Platform
