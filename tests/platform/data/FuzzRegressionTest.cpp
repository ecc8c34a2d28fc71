/*
 * Feeds stored inputs to the data loader and checks that each ends in a reported problem, not a
 * crash. Templates load first, then the scene, into one engine and one report, so the expected
 * message may come from either half.
 */
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/DataLoader.h"
#include "platform/data/SceneWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace Velmora::Platform;

namespace {

// Inputs the loader fuzzer (tools/fuzz) once crashed on: a template file, "\n---\n", a scene file.
struct FuzzCase {
    const char* finding;
    // The sv suffix takes the length from the literal, so a zero byte inside an input would not
    // cut it short.
    std::string_view input;
    const char* message;
};

using namespace std::string_view_literals;

const FuzzCase cases[] = {
    {"a number too large for a double was thrown as out_of_range, not as a parse error",
     "{\"t;emplatGGG\": *Every scene of th: [{\n  \"co-menEvery s/cen\"temp{e ramlate\"e of te, b\n---\n"
     "5555555555e555555555}\n"sv,
     "number overflow parsing '5555555555e555555555'"},
};

TEST(FuzzRegressions, LoaderReportsInsteadOfCrashing) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finding);
        std::string_view templates, scene = c.input;
        // The separator is five characters long, hence cut + 5; an input without it is taken whole
        // as the scene.
        if (auto cut = c.input.find("\n---\n"); cut != std::string_view::npos) {
            templates = c.input.substr(0, cut);
            scene = c.input.substr(cut + 5);
        }
        Engine engine;
        DataReport report;
        DataLoader::LoadTemplateTexts(engine, {{"t.json", std::string(templates)}}, nullptr, report);
        auto loaded = DataLoader::LoadSceneText(engine, "s.json", scene, "Fuzz", 0, nullptr, report);
        EXPECT_TRUE(report.Contains(c.message)) << report.ToString();
        if (loaded) {
            // A scene that did load must also survive being written and read back, judged by a
            // report of its own.
            DataReport again;
            EXPECT_TRUE(DataLoader::LoadSceneText(engine, "w.json", SceneWriter::WriteScene(*loaded), "Fuzz",
                                                  0, nullptr, again))
                << again.ToString();
        }
    }
}

} // namespace
