#pragma once
// TExportProgress: the export windows' progress gauge and cancel request while a file is
// written: the writer's progress callback moves the gauge, lets the window handle its events
// and answers whether to go on.

#include <QPointer>
#include <QProgressBar>
#include <functional>

namespace vendaria {

class TExportProgress {
public:
    explicit TExportProgress(QProgressBar* gauge) : m_gauge(gauge) {}

    bool Running() const { return m_running; }
    void RequestCancel() { m_cancel = true; }

    // The callback for one export; the gauge starts from 0.
    std::function<bool(int, int)> Start();
    void Stop();

private:
    QPointer<QProgressBar> m_gauge;
    bool m_running = false;
    bool m_cancel = false;
};

} // namespace vendaria
