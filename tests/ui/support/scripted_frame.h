// A frame with its debugger windows over the scripted engine, shown on the
// offscreen platform: the start of the window tests that need no real
// engine.
#pragma once

#include <QApplication>
#include <memory>

#include "ui/app/mdi_app.h"
#include "ui/support/scripted_engine.h"
#include "ui/support/ui_test_support.h"

namespace orv::ui::testing {

class ScriptedFrameTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        WriteFile("ZVQV831Q.QPJ",
                  "%SYS\r\nFrame Window=[40,30,1240,930],0,0,[0,0,0],0,[0,0,0,0,0,0,0,0,0],\r\n"
                  "Tool Bar=3,406,-1,411\r\nStatus Bar=1\r\nReSize Status=[0,0]\r\n%BRK\r\n%OPT\r\n%DIR\r\n%PRJ\r\n"
                  "%END\r\n\x1a");
        app_ = std::make_unique<TMDIApp>("VQ_WIN", services_, engine_);
        app_->InitMainWindow();
        frame_ = app_->Frame();
        frame_->StartInterpreter();
        frame_->ShowAsPlaced();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        ASSERT_TRUE(frame_->GuiReady());
    }
    void Beat() {
        frame_->IdlePass();
        ticks_.Tick();
    }

    ScriptedEngine engine_;
    std::unique_ptr<TMDIApp> app_;
    VQ_Frame* frame_ = nullptr;
};

}  // namespace orv::ui::testing
