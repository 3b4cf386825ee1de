// Where the Xvfb tests find the window program and the demo project, and a
// file read whole (logs, the project file the program wrote).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orv::ui::testing::xvfb {

namespace fs = std::filesystem;

inline const fs::path kBuild = ORV_BUILD_DIR;
inline const fs::path kDemoBuild = kBuild / "examples/demo";
inline const fs::path kDemoSource = fs::path(ORV_SOURCE_DIR) / "examples/demo";

inline std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace orv::ui::testing::xvfb
