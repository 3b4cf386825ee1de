// Window lines are built between the engine's resumes, possibly while a
// command of the engine waits in the middle of its work (a long listing, a
// macro). The builders print through the engine's console with a capture,
// evaluate with the engine's scanner and switch the radix; this guard
// takes a copy of everything they change and puts it back, so that the
// command finds its output, its scan position, its radix and its error
// state as it left them.
#pragma once

#include <cstdint>
#include <memory>

namespace orv::views {

class LineBuildGuard {
public:
    LineBuildGuard();
    ~LineBuildGuard();
    LineBuildGuard(const LineBuildGuard&) = delete;
    LineBuildGuard& operator=(const LineBuildGuard&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

}  // namespace orv::views
