#include "ui/services/qt_tick_source.h"

namespace orv::ui {

QtTickSource::QtTickSource() {
    // The heartbeat's 55 ms are a period, not a precise time.
    timer_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (tick_) tick_();
    });
}

void QtTickSource::Start(int intervalMs, std::function<void()> tick) {
    tick_ = std::move(tick);
    timer_.start(intervalMs);
}

void QtTickSource::Stop() { timer_.stop(); }

}  // namespace orv::ui
