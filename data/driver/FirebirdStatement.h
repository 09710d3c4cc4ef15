#pragma once
// A prepared Firebird statement: parameters and columns through XSQLDA buffers that live
// as long as the statement, so fetching a row and reading its cells allocates nothing.

#include "data/driver/FirebirdConnection.h"

#include <memory>
#include <string>
#include <vector>

namespace vendaria {

class FirebirdStatement : public DriverStatement {
public:
    FirebirdStatement(FirebirdConnection& connection, std::string_view sql);
    ~FirebirdStatement() override;

    std::size_t parameterCount() const override { return m_params.size(); }
    void bind(std::size_t index, const Value& value) override;
    void clearBindings() override;

    void execute() override;
    bool hasResult() const override { return m_hasResult; }
    const std::vector<ColumnInfo>& columns() const override { return m_columnInfo; }
    bool fetch() override;
    bool isNull(std::size_t col) const override;
    std::int64_t getInt(std::size_t col) const override;
    double getFloat(std::size_t col) const override;
    std::string_view getText(std::size_t col) override;
    Value value(std::size_t col) override;
    std::int64_t rowsAffected() const override { return m_rowsAffected; }
    void closeCursor() override;

    // From the connection: its transaction is about to end (a cursor in it must close),
    // or the attachment is about to go (every server resource must be freed).
    void transactionEnding();
    void connectionClosing();

private:
    struct XsqldaDeleter {
        void operator()(XSQLDA* p) const { std::free(p); }
    };
    using Xsqlda = std::unique_ptr<XSQLDA, XsqldaDeleter>;

    struct Param {
        bool bound = false;
        short indicator = -1;
        ISC_SHORT type = 0; // as described, without the nullable bit
        ISC_SHORT scale = 0;
        ISC_SHORT subtype = 0;
        ISC_SHORT length = 0; // as described
        union {
            ISC_INT64 integer;
            double real;
            ISC_TIMESTAMP timestamp;
            ISC_DATE date;
            ISC_TIME time;
            ISC_QUAD blobId;
            FB_BOOLEAN boolean;
        } scalar{};
        std::string bytes; // text or blob content in the server's form
        bool blob = false; // bytes go into a blob created at execution
    };

    struct Column {
        ISC_SHORT type = 0; // without the nullable bit
        ISC_SHORT scale = 0;
        ISC_SHORT subtype = 0;
        ISC_SHORT length = 0;
        bool octets = false; // binary text (character set OCTETS): no conversion
        char* data = nullptr;
        short* indicator = nullptr;
        std::string text;          // getText() result when it is not a view of the row buffer
        std::string raw;           // blob content as read
        std::uint64_t blobRow = 0; // the row whose blob `raw` holds
    };

    static Xsqlda allocateXsqlda(int count);
    FirebirdConnection& connection() const;
    void describeColumns();
    void describeParams();
    void prepareBlobParams(isc_tr_handle* transaction);
    void finishAutoTransaction(bool commit) noexcept;
    void closeCursorQuietly() noexcept;
    const Column& column(std::size_t col) const;
    std::string_view rawText(const Column& c) const; // CHAR/VARCHAR bytes of the current row
    void readBlob(Column& c);
    std::int64_t scaledInteger(const Column& c) const;
    [[noreturn]] void conversionError(std::size_t col, const char* target) const;

    FirebirdConnection* m_connection;
    std::string m_sql;
    isc_stmt_handle m_handle = 0;
    int m_statementType = 0;
    Xsqlda m_in;
    Xsqlda m_out;
    std::vector<Param> m_params;
    std::vector<Column> m_columns;
    std::vector<ColumnInfo> m_columnInfo;
    std::vector<char> m_rowBuffer;
    std::vector<short> m_indicators;

    isc_tr_handle m_autoTransaction = 0; // own transaction while none is active
    isc_tr_handle* m_cursorTransaction = nullptr;
    bool m_hasResult = false;
    bool m_cursorOpen = false;       // a select cursor is open on the server
    bool m_singletonPending = false; // execute procedure: one row already in the buffers
    bool m_onRow = false;
    std::uint64_t m_rowNumber = 0;
    std::int64_t m_rowsAffected = 0;
};

} // namespace vendaria
