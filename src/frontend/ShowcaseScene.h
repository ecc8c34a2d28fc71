#pragma once

namespace Velmora::Platform {
class Engine;
}

namespace Velmora::Frontend {

// A road scene built in code, about the size of a race: road pieces with lane marks, rails, trees
// and houses, and traffic cars, seen from behind the leading car. The renderer's tests and the
// benchmark draw it; it needs no data files.
class ShowcaseScene {
public:
    static void Build(Platform::Engine& engine, int roadPieces = 20, int cars = 20);
};

} // namespace Velmora::Frontend
