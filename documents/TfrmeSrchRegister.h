#pragma once
// TfrmeSrchRegister: the base of a document register's criteria frame. The register adds its
// own criteria group and conditions; the base embeds the shared criteria panels (firm, site,
// ...), composes the one select statement of a search from the register's shape, runs it into
// the window's in-memory results and keeps the statement and its WHERE part, each with its
// bound values, for documents and group payments.

#include "documents/DataSearch.h"
#include "documents/store/DocumentDescription.h"

#include <QWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

class QGroupBox;
class QVBoxLayout;

namespace vendaria {

class TResultStream;
class TSimpleMemData;
class TfrmeSearchFields;

// What a register's search statement is made of.
struct TSearchShape {
    std::string columns;      // "select L_ID DOCID, L_NO NUM, L_DATASTART NUMDATE, ..., " (ending in ", ")
    std::string from;         // " from licenses "
    std::string baseJoins;    // the register's own joins
    std::string whereLive;    // " where (L_ERASED=\"F\") "
    std::string whereDeleted; // " where (L_ERASED=\"T\") "
    std::string order;        // " order by L_DATASTART"
    int payType = 0;          // kind of document for the embedded panels and the payment join
    int columnSetCode = 0;    // register code of the column sets
};

// The shape of a register's search over its documents: key, number and issue date as DOCID,
// NUM and NUMDATE, every column of the table, its type list and notice, the live or deleted
// rows, ordered by the issue date.
TSearchShape DocumentSearchShape(const TDocumentDescription& documents);

// The columns of "star.*" over a statement's from part (upper-cased), asked of the shared
// connection once per database; empty when they cannot be told.
std::vector<std::string> StarColumns(const std::string& star, const std::string& from);

class TfrmeSrchRegister : public QWidget {
    Q_OBJECT
public:
    TfrmeSrchRegister(TSearchShape shape, QWidget* parent = nullptr);

    // Clears the register's own criteria, resets every embedded panel for the register's kind,
    // refills the register's combos and sets up the column-set panel for the user.
    void Prepare(int userId = 0);
    // Composes and starts the search into results through the stream: the first rows are
    // there when it returns, the rest follows while the window runs. Only the columns named in
    // show are fetched (all when it is empty), and the latest-payment join comes after the
    // other joins (LatestPaymentJoinLast); LastSQL keeps the statement as composed, for
    // documents.
    // LastSQL/LastWhere change only when the statement ran. stopped: the register's second
    // filter box (permits: "Прекратени").
    virtual void RunSearch(TResultStream& stream, TSimpleMemData& results, bool stopped, bool deleted,
                           const std::set<std::string>& show = {});
    // The statement a search with these filters runs (with its values).
    virtual TCondition Compose(bool stopped, bool deleted, TCondition* where = nullptr) const;

    const TCondition& LastSQL() const { return m_lastSql; }
    const TCondition& LastWhere() const { return m_lastWhere; }
    virtual bool IsPaymentPrepareChecked() const { return m_paymentPrepare && m_paymentPrepare(); }
    // Embeds the payments' criteria panel after the register's panels (its select list without
    // commas, placed last); checked tells whether its box is ticked.
    void EmbedPaymentPrepare(IDataSearch* panel, QWidget* widget, std::function<bool()> checked);
    // Whether the last search ran over the history records (the grid shows their columns).
    virtual bool IsHistoryResult() const { return false; }

    const TSearchShape& Shape() const { return m_shape; }
    // The register's payment type and column-set code, from its description.
    void UseRegister(int payType, int columnSetCode) {
        m_shape.payType = payType;
        m_shape.columnSetCode = columnSetCode;
    }
    TfrmeSearchFields* SearchFields() const { return m_fields; }

protected:
    // The register's own criteria group (cleared by Prepare), placed first.
    QGroupBox* OwnGroup() const { return m_own; }
    // Adds a second group of the register's own criteria ("Допълнителни критерии").
    QGroupBox* AddOwnGroup(const QString& caption);
    // Embeds a shared panel: its fields, joins and conditions follow in the order of embedding.
    // stripComma: its select list ends in a comma that must go (the site panel).
    void Embed(IDataSearch* panel, QWidget* widget, int kind, bool stripComma);
    // The register's own conditions, in the order of its panel.
    virtual TCondition OwnConditions(TParamNamer& names, bool stopped) const = 0;
    // Fills the register's own combos after the clearing.
    virtual void PrepareOwn() {}

private:
    struct Embedded {
        IDataSearch* panel;
        int kind;
        bool stripComma;
    };
    TSearchShape m_shape;
    QVBoxLayout* m_layout;
    QGroupBox* m_own;
    std::vector<QGroupBox*> m_ownGroups;
    std::vector<Embedded> m_embedded;
    TfrmeSearchFields* m_fields;
    TCondition m_lastSql, m_lastWhere;
    IDataSearch* m_paymentPanel = nullptr;
    std::function<bool()> m_paymentPrepare;
};

} // namespace vendaria
