#pragma once
// TResultStream: a search's rows copied into an in-memory result in slices between the
// window's events, so the grid shows its first screen while the rest is still being fetched.
// The statement stays open only while rows are coming; stopping keeps the rows that arrived.

#include "search/Criteria.h"

#include <QObject>
#include <QString>
#include <memory>

class QTimer;

namespace vendaria {

class TSimpleManager;
class TSimpleMemData;
class TSimpleQuery;

class TResultStream : public QObject {
    Q_OBJECT
public:
    explicit TResultStream(QObject* parent = nullptr);
    ~TResultStream() override; // stops; no statement stays open

    // Stops a running fetch, clears the target and runs the statement into it: the first
    // rows (up to firstRows) are copied before it returns, the rest follows in slices. Raises
    // when the statement fails; nothing stays open then.
    void Start(TSimpleManager& manager, const TCondition& statement, TSimpleMemData& target,
               int firstRows = 300);
    // Rows are still being fetched.
    bool Running() const { return static_cast<bool>(m_query); }
    // The last fetch was stopped (or failed) before its end: the target holds part of the result.
    bool Incomplete() const { return m_incomplete; }
    // The statement of the last fetch (to run it again in full).
    const TCondition& Statement() const { return m_statement; }
    // Fetches the rest at once (busy cursor); raises when the fetch fails (the rows so far stay).
    void FetchAll();
    // Stops a running fetch; the rows that arrived stay. Nothing happens when none runs.
    void Stop();

    // The longest a slice may take before the window gets its events back.
    static constexpr int kSliceMs = 40;

signals:
    // More rows arrived (the total in the target).
    void RowsArrived(int total);
    // The fetch ended: complete, or stopped/failed with the rows so far.
    void Finished(bool complete);
    // A slice failed; Finished(false) follows.
    void Failed(const QString& message);

private:
    void slice();
    void close(bool complete);

    // The open statement, given back to its manager when the fetch ends.
    struct GiveBack {
        void operator()(TSimpleQuery* query) const;
    };
    std::unique_ptr<TSimpleQuery, GiveBack> m_query;
    TSimpleMemData* m_target = nullptr;
    TCondition m_statement;
    QTimer* m_timer;
    bool m_incomplete = false;
};

} // namespace vendaria
