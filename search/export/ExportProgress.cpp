/*
 * Links an export's progress callback to a gauge and a cancel flag.
 */
#include "search/export/ExportProgress.h"

#include <QCoreApplication>

namespace vendaria {

std::function<bool(int, int)> TExportProgress::Start() {
    m_running = true;
    m_cancel = false;
    if (m_gauge)
        m_gauge->setValue(0);
    return [this](int done, int total) {
        if (m_gauge) {
            // A maximum of 0 would turn the gauge into a busy indicator.
            m_gauge->setMaximum(std::max(total, 1));
            m_gauge->setValue(done);
        }
        // A cancel click is handled here, before the flag is read.
        QCoreApplication::processEvents();
        return !m_cancel;
    };
}

void TExportProgress::Stop() {
    m_running = false;
    if (m_gauge)
        m_gauge->setValue(0);
}

} // namespace vendaria
