// The build's tree as tools/run-demo.sh sees it, made in a temporary folder
// for the script's tests: <root>/tools/run-demo.sh, <root>/build/bin with
// the two programs (links to the build's), <root>/build/examples/demo with
// the demo project, and <root>/run, a runtime folder of its own (where the
// window program keeps its single-copy lock).
#pragma once

#include <filesystem>

namespace orv::testing {

namespace fs = std::filesystem;

// The demo project's files, copied into dir (made when missing).
inline void CopyDemoProject(const fs::path& dir) {
    const fs::path build = fs::path(ORV_BUILD_DIR) / "examples/demo";
    fs::create_directories(dir);
    for (const char* name : {"demo.elf", "demo.c", "crt0.s", "ZVQV831Q.CFG", "init.mcr"})
        fs::copy_file(build / name, dir / name);
    // The project file as shipped: the build's copy may have been written back.
    fs::copy_file(fs::path(ORV_SOURCE_DIR) / "examples/demo/ZVQV831Q.QPJ", dir / "ZVQV831Q.QPJ");
}

inline void MakeRunDemoTree(const fs::path& root) {
    fs::create_directories(root / "tools");
    fs::copy_file(fs::path(ORV_SOURCE_DIR) / "tools/run-demo.sh", root / "tools/run-demo.sh");
    fs::create_directories(root / "build/bin");
    for (const char* program : {"orvante", "orvante-console"})
        fs::create_symlink(fs::path(ORV_BUILD_DIR) / "bin" / program, root / "build/bin" / program);
    CopyDemoProject(root / "build/examples/demo");
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all);
}

}  // namespace orv::testing
