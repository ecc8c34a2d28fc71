#pragma once

#include <string>
#include <vector>

namespace Velmora::Platform {

// One problem in a data file: where it is and what was expected there.
struct DataProblem {
    std::string file;
    int line = 0; // 0 when unknown
    int column = 0;
    std::string path; // JSON pointer, "/objects/0/components/Mover/speed"
    std::string message;

    // "data/scenes/Menu.json:12:7: /objects/0/name: expected a string, found 3"
    std::string ToString() const;
};

// Collects the problems of a load or a check, so a designer sees them all at once.
class DataReport {
public:
    void Add(DataProblem problem);
    const std::vector<DataProblem>& problems() const { return problems_; }
    bool ok() const { return problems_.empty(); }
    std::size_t size() const { return problems_.size(); }
    // One problem a line.
    std::string ToString() const;
    // Each problem as an error line of the log.
    void LogErrors() const;
    bool Contains(const std::string& fragment) const;

private:
    std::vector<DataProblem> problems_;
};

} // namespace Velmora::Platform
