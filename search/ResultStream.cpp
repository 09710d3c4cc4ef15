#include "search/ResultStream.h"

#include "controls/QtText.h"
#include "controls/WaitCursor.h"
#include "data/SimpleManager.h"
#include "data/SimpleMemData.h"
#include "data/SimpleQuery.h"

#include <QElapsedTimer>
#include <QTimer>
#include <limits>

namespace vendaria {

namespace {
// Rows copied between two looks at the clock.
constexpr int kStep = 256;
} // namespace

TResultStream::TResultStream(QObject* parent) : QObject(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, [this] { slice(); });
}

void TResultStream::GiveBack::operator()(TSimpleQuery* query) const {
    query->Release();
}

TResultStream::~TResultStream() = default;

void TResultStream::Start(TSimpleManager& manager, const TCondition& statement, TSimpleMemData& target,
                          int firstRows) {
    Stop();
    m_incomplete = false;
    m_target = &target;
    std::unique_ptr<TSimpleQuery, GiveBack> query(&manager.NewQuery());
    statement.BindTo(query->Params());
    query->SetStreamed(true);
    query->Execute(statement.text, true);
    target.ClearFields();
    target.LoadFrom(*query, firstRows);
    target.First();
    m_statement = statement;
    if (query->Eof())
        return;
    m_query = std::move(query);
    m_timer->start();
}

void TResultStream::slice() {
    if (!m_query)
        return;
    try {
        QElapsedTimer clock;
        clock.start();
        // The clock is read between steps only, so a slice can overrun its budget by the length of
        // one step.
        while (!m_query->Eof() && clock.elapsed() < kSliceMs)
            m_target->LoadFrom(*m_query, kStep);
    } catch (const std::exception& e) {
        close(false);
        emit Failed(ToQString(e.what()));
        emit Finished(false);
        return;
    }
    const bool done = m_query->Eof();
    emit RowsArrived(m_target->RowCount());
    if (done) {
        close(true);
        emit Finished(true);
    }
}

void TResultStream::FetchAll() {
    if (!m_query)
        return;
    WaitCursor wait;
    m_timer->stop();
    try {
        m_target->LoadFrom(*m_query, std::numeric_limits<int>::max());
    } catch (...) {
        close(false);
        emit Finished(false);
        throw;
    }
    emit RowsArrived(m_target->RowCount());
    close(true);
    emit Finished(true);
}

void TResultStream::Stop() {
    if (!m_query)
        return;
    close(false);
    emit Finished(false);
}

void TResultStream::close(bool complete) {
    m_timer->stop();
    m_query.reset();
    m_incomplete = !complete;
    if (complete && m_target)
        m_target->Compact();
}

} // namespace vendaria
