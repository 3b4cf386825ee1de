// The heartbeat's clock in production: a Qt timer.
#pragma once

#include <QTimer>

#include "views/frame/window_services.h"

namespace orv::ui {

class QtTickSource : public TickSource {
public:
    QtTickSource();
    void Start(int intervalMs, std::function<void()> tick) override;
    void Stop() override;
    bool Running() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> tick_;
};

}  // namespace orv::ui
