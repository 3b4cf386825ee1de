// The program's version texts, as the build stamps them into the program.
#pragma once

#include "views/frame/window_services.h"

namespace orv::ui {

class BuildVersionService : public VersionService {
public:
    VersionTexts Texts() const override;
};

}  // namespace orv::ui
