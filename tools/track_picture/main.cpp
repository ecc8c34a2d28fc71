// Draws the first metres of a run's track for a seed, from above, as a PNG:
//   track_picture [--seed N] [--metres M] [--scale PIXELS_PER_UNIT] [--data DIR] OUT.png

#include "frontend/Screenshot.h"
#include "frontend/TrackPicture.h"
#include "generator/InfiniteObjectGenerator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataPaths.h"
#include "platform/data/Preferences.h"
#include "platform/data/SceneManager.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

using namespace Velmora;

namespace {

// Returns the exit code 2 so main can return the call directly; failures after the arguments are
// parsed exit with 1 instead.
int Usage() {
    std::fprintf(
        stderr,
        "usage: track_picture [--seed N] [--metres M] [--scale PIXELS_PER_UNIT] [--data DIR] OUT.png\n");
    return 2;
}

// Succeeds only when the number takes up the whole text: for "12x" from_chars stops at the x, so
// end falls short and the result is false. Leading spaces and a plus sign are refused too, as is a
// minus sign for the unsigned seed.
template <typename T> bool Parse(std::string_view text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv) {
    unsigned long long seed = 1;
    float metres = 1000, scale = 2;
    std::string out, data;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An option given last without its value matches none of the value branches and, starting
        // with a dash, ends in the usage message.
        bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            if (!Parse(argv[++i], seed)) return Usage();
        } else if (arg == "--metres" && hasValue) {
            // The range is written as a negated test so that "nan", which from_chars accepts for
            // floats, is refused: its comparisons are false.
            if (!Parse(argv[++i], metres) || !(metres > 0 && metres <= 100000)) return Usage();
        } else if (arg == "--scale" && hasValue) {
            if (!Parse(argv[++i], scale) || !(scale > 0 && scale <= 64)) return Usage();
        } else if (arg == "--data" && hasValue) {
            data = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return Usage();
        }
    }
    if (out.empty()) return Usage();
    Platform::DataPaths::SetDataDirectory(data.empty() ? Platform::DataPaths::DataDirectory() : data);
    // The picture never touches a player's saved progress.
    Platform::Preferences::OpenInMemory();
    Platform::Engine engine;
    // Seeding comes before the load so that numbers drawn from Random while the scene loads
    // already follow from the seed.
    Platform::Random::Seed(seed);
    if (!Platform::SceneManager::LoadSceneNow("RunScene")) {
        std::fprintf(stderr, "track_picture: the run scene did not load\n");
        return 1;
    }
    engine.Step(1.0f / 60);
    InfiniteGenerator::InfiniteObjectGenerator* generator =
        InfiniteGenerator::InfiniteObjectGenerator::instance;
    // The pointer is read only after the load and one step, and must be checked before it is
    // dereferenced for the picture.
    if (!generator) {
        std::fprintf(stderr, "track_picture: the run scene has no track generator\n");
        return 1;
    }
    Frontend::TrackPicture picture(*generator);
    picture.Drive(metres);
    Frontend::PixelImage image = picture.Draw(scale);
    if (!Frontend::Screenshot::SavePng(image, out)) {
        std::fprintf(stderr, "track_picture: cannot write %s\n", out.c_str());
        return 1;
    }
    // The hash is taken after Drive, so it reflects the generator's state at the end of the drive.
    std::printf("%s: %d shapes over %g metres, seed %llu, %dx%d pixels, track hash %016llx\n", out.c_str(),
                picture.ShapeCount(), static_cast<double>(metres), seed, image.width, image.height,
                static_cast<unsigned long long>(generator->TrackHash()));
    return 0;
}
