#include "data/driver/PostgresStatement.h"

#include "data/driver/ValueText.h"
#include "foundation/Cp1251.h"
#include "foundation/TextUtils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vendaria {

namespace {

// Type OIDs of the built-in types (pg_type).
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kChar = 18,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
    kVoid = 2278,
};

// The result decides which branch value() takes later, so a type added here must be one that the
// getter called by that branch can parse. A type without its own case is read as plain text.
DataType typeOf(Oid oid) {
    switch (oid) {
    case kBool:
        return DataType::Boolean;
    case kBytea:
        return DataType::Blob;
    case kInt2:
        return DataType::SmallInt;
    case kInt4:
        return DataType::Integer;
    case kInt8:
    case kOid:
        return DataType::LargeInt;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return DataType::Float;
    case kChar:
    case kBpchar:
        return DataType::FixedChar;
    case kDate:
        return DataType::Date;
    case kTime:
        return DataType::Time;
    case kTimestamp:
    case kTimestampTz:
        return DataType::DateTime;
    case kText:
        return DataType::Memo; // unbounded text: what a text blob is on the other servers
    case kVoid:
        return DataType::Unknown;
    default:
        return DataType::String; // varchar, name and anything else in its text form
    }
}

// Strips spaces only, not tabs or line ends, and returns a view into the caller's text.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The whole text must be one number: " +42 " gives 42, while "42a" fails because parsing stops
// before the end. The plus sign is removed by hand because from_chars does not accept one.
template <typename T> bool parseNumber(std::string_view text, T& value) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// A timestamp in the server's ISO output, with the zone offset of timestamptz dropped.
bool parseTimestamp(std::string_view text, DateTime& result) {
    // The search starts at index 11, past the dashes of the date. In "2024-03-05 14:30:00+02" it
    // finds the plus at index 19 and leaves "2024-03-05 14:30:00". A bare date has only 10
    // characters, so nothing is found and it is parsed whole.
    std::size_t zone = text.find_first_of("+-", 11);
    if (zone != std::string_view::npos)
        text = text.substr(0, zone);
    return valuetext::parseDateTime(text, result);
}

// Whether the statement is a plain query that DECLARE can take: its first word (after
// blanks, comments and opening parentheses) is SELECT, VALUES or TABLE. A WITH may hold
// data-modifying parts, which a cursor refuses; such statements are read whole.
bool isCursorQuery(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(') {
            ++i;
        } else if (text.substr(i, 2) == "--") {
            i = text.find('\n', i);
        } else if (text.substr(i, 2) == "/*") {
            i = text.find("*/", i);
            i = i == std::string_view::npos ? i : i + 2;
        } else {
            break;
        }
    }
    if (i >= text.size())
        return false;
    std::size_t end = i;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
        ++end;
    const std::string word = UpperCase(text.substr(i, end - i));
    return word == "SELECT" || word == "VALUES" || word == "TABLE";
}

// Rows of a streamed result per FETCH: a first batch that fills the first screen quickly,
// then larger ones.
constexpr int kFirstBatchRows = 500;
constexpr int kBatchRows = 2000;

// The start of a streamed select's own transaction. A search is sorted whole on the server
// before its first row comes, and the default working memory of a sort (4 MB) sends a big
// result to disk: for this transaction only, a sort may take up to 64 MB, unless the server
// allows more already. One round trip.
constexpr const char* kBeginOwnTransaction =
    "BEGIN ISOLATION LEVEL READ COMMITTED; SELECT set_config('work_mem', '64MB', true) FROM pg_settings "
    "WHERE name = 'work_mem' AND setting::bigint < 65536";

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

PostgresStatement::PostgresStatement(PostgresConnection& connection, std::string_view sql)
    : m_connection(&connection), m_name(connection.nextStatementName()) {
    const PostgresApi& api = connection.api();
    std::string text = cp1251::fromUtf8(sql);
    PostgresResult prepared(&api, api.prepare(connection.handle(), m_name.c_str(), text.c_str(), 0, nullptr));
    connection.check(prepared);
    PostgresResult described(&api, api.describePrepared(connection.handle(), m_name.c_str()));
    connection.check(described);

    int count = api.nparams(described.get());
    m_params.resize(count);
    m_types.resize(count);
    for (int i = 0; i < count; ++i)
        m_types[i] = m_params[i].type = api.paramtype(described.get(), i);
    m_values.assign(count, nullptr);
    m_lengths.assign(count, 0);
    m_formats.assign(count, 0);

    int fields = api.nfields(described.get());
    m_columns.resize(fields);
    m_columnInfo.resize(fields);
    for (int i = 0; i < fields; ++i) {
        Oid type = api.ftype(described.get(), i);
        int modifier = api.fmod(described.get(), i);
        ColumnInfo& info = m_columnInfo[i];
        m_columns[i].type = type;
        info.name = cp1251::toUtf8(api.fname(described.get(), i));
        info.type = typeOf(type);
        switch (type) {
        case kVarchar:
        case kBpchar:
            info.size = modifier >= 4 ? modifier - 4 : 0;
            break;
        case kChar:
            info.size = 1;
            break;
        case kNumeric:
            if (modifier >= 4) {
                info.size = ((modifier - 4) >> 16) & 0xFFFF;
                info.scale = (modifier - 4) & 0xFFFF;
            }
            break;
        case kInt2:
            info.size = 2;
            break;
        case kInt4:
        case kFloat4:
        case kDate:
            info.size = 4;
            break;
        case kInt8:
        case kFloat8:
        case kTimestamp:
        case kTimestampTz:
        case kTime:
            info.size = 8;
            break;
        default:
            break;
        }
    }
    m_query = fields > 0 && isCursorQuery(text);
    if (m_query)
        m_text = std::move(text);
}

PostgresStatement::~PostgresStatement() {
    if (!m_connection)
        return;
    endCursor();
    m_result.reset();
    if (m_connection->isOpen()) {
        m_connection->settleCursor(this);
        const PostgresApi& api = m_connection->api();
        if (api.transactionStatus(m_connection->handle()) == PQTRANS_INERROR)
            m_connection->deallocateLater(m_name);
        else
            PostgresResult(&api, api.exec(m_connection->handle(), ("DEALLOCATE " + m_name).c_str()));
    }
    m_connection->detachStatement(this);
}

// Turns use after connectionClosing() into a database error instead of a null dereference.
PostgresConnection& PostgresStatement::connection() const {
    if (!m_connection)
        throw EDatabaseError("Връзката с базата данни на тази заявка е затворена.");
    return *m_connection;
}

void PostgresStatement::bind(std::size_t index, const Value& value) {
    if (index >= m_params.size())
        throw EDatabaseError("Параметър " + std::to_string(index + 1) + " не съществува (заявката има " +
                             std::to_string(m_params.size()) + ").");
    Param& p = m_params[index];
    // The parameter counts as unbound until the conversion has succeeded. If a conversion below
    // throws, execute() refuses to run rather than send the previous or half-written bytes.
    p.bound = false;
    p.binary = false;
    if (value.isNull()) {
        p.null = true;
        p.bound = true;
        return;
    }
    char buf[valuetext::kMaxLength];
    switch (p.type) {
    case kBool:
        p.bytes = value.asBool() ? "t" : "f";
        break;
    case kBytea:
        // The column decides: bytea takes the bytes as given, sent in binary form.
        p.bytes = value.asString();
        p.binary = true;
        break;
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        // The same 64-byte buffer serves the number and date forms; assign() copies the written
        // part into the parameter, so nothing points at the stack afterwards.
        p.bytes.assign(buf, std::to_chars(buf, buf + sizeof buf, value.asInt()).ptr);
        break;
    case kFloat4:
    case kFloat8:
        p.bytes.assign(buf, valuetext::formatFloat(value.asFloat(), buf));
        break;
    case kNumeric:
        // Integers are written digit by digit and not through a double, which cannot hold every
        // integer above 2^53.
        if (isIntegerType(value.type())) {
            p.bytes.assign(buf, std::to_chars(buf, buf + sizeof buf, value.asInt()).ptr);
        } else if (isTextType(value.type())) {
            value.asFloat(); // refuses what is not a number
            // The typed digits are kept instead of the parsed double, so no decimal places are
            // lost: " +12.50 " is sent as "12.50".
            p.bytes = trimmed(value.bytes());
            if (!p.bytes.empty() && p.bytes.front() == '+')
                p.bytes.erase(0, 1);
        } else {
            p.bytes.assign(buf, valuetext::formatFloat(value.asFloat(), buf));
        }
        break;
    case kDate:
        p.bytes.assign(buf, valuetext::formatIsoDate(value.asDate(), buf));
        break;
    case kTimestamp:
    case kTimestampTz:
        // The text carries no zone, so for timestamptz the server applies the session's time zone.
        // Reading drops the offset again, which leaves the local clock time on both ways.
        p.bytes.assign(buf, valuetext::formatIsoDateTime(value.asDateTime(), buf));
        break;
    case kTime:
        p.bytes.assign(buf, valuetext::formatIsoTime(value.asTime().micros, buf));
        break;
    default:
        // The conversion comes first, so that the check below looks at the bytes that are really
        // sent.
        p.bytes = cp1251::fromUtf8(value.asString());
        // The server would cut a text at a NUL character without a word.
        checkBoundText(p.bytes, index);
        break;
    }
    p.null = false;
    p.bound = true;
}

// Types stay as the server gave them, but execute() throws until each parameter is bound again.
void PostgresStatement::clearBindings() {
    for (Param& p : m_params) {
        p.bound = false;
        p.null = true;
        p.bytes.clear();
    }
}

void PostgresStatement::execute() {
    PostgresConnection& conn = connection();
    const PostgresApi& api = conn.api();
    closeCursor();
    conn.settleCursor(this);
    m_hasResult = false;
    m_rowsAffected = 0;
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        const Param& p = m_params[i];
        if (!p.bound)
            throw EDatabaseError("Параметър " + std::to_string(i + 1) + " няма зададена стойност.");
        m_values[i] = p.null ? nullptr : p.bytes.data();
        m_lengths[i] = static_cast<int>(p.bytes.size());
        m_formats[i] = p.binary ? 1 : 0;
    }
    if (m_streamed && m_query) {
        openCursor(conn);
        return;
    }
    PostgresResult result(&api,
                          api.execPrepared(conn.handle(), m_name.c_str(), static_cast<int>(m_params.size()),
                                           m_values.data(), m_lengths.data(), m_formats.data(), 0));
    conn.check(result);
    const char* status = api.cmdStatus(result.get());
    for (const char* command : {"INSERT", "UPDATE", "DELETE", "MERGE"}) {
        if (std::strncmp(status, command, std::strlen(command)) == 0) {
            std::int64_t count = 0;
            const char* tuples = api.cmdTuples(result.get());
            std::from_chars(tuples, tuples + std::strlen(tuples), count);
            m_rowsAffected = count;
        }
    }
    if (api.resultStatus(result.get()) == PGRES_TUPLES_OK) {
        m_rows = api.ntuples(result.get());
        m_row = -1;
        m_hasResult = true;
        m_inTransaction = conn.inTransaction();
        m_result = std::move(result);
    }
}

// The cursor lives in the transaction that is active; with none, in an implicit READ
// COMMITTED one that this statement holds until its cursor ends (see settleCursor()).
void PostgresStatement::openCursor(PostgresConnection& conn) {
    const PostgresApi& api = conn.api();
    const bool own = !conn.inTransaction();
    const std::string cursor = conn.quoted(conn.nextStatementName());
    if (own) {
        PostgresResult begun(&api, api.exec(conn.handle(), kBeginOwnTransaction));
        m_ownTransaction = true;
        conn.holdImplicitTransaction(this);
        try {
            conn.check(begun);
        } catch (...) {
            abandonCursor();
            throw;
        }
    }
    const std::string declare = "DECLARE " + cursor + " NO SCROLL CURSOR FOR " + m_text;
    PostgresResult declared(&api, api.execParams(conn.handle(), declare.c_str(),
                                                 static_cast<int>(m_params.size()), m_types.data(),
                                                 m_values.data(), m_lengths.data(), m_formats.data(), 0));
    try {
        conn.check(declared);
    } catch (...) {
        abandonCursor();
        throw;
    }
    m_cursor = cursor;
    m_inTransaction = !own;
    readBatch(kFirstBatchRows);
    m_row = -1;
    m_hasResult = true;
}

// Reads the next batch into m_result; a short batch means the cursor is at its end, and it
// is closed at once. A failure closes everything and raises.
void PostgresStatement::readBatch(int rows) {
    const PostgresApi& api = m_connection->api();
    const std::string sql = "FETCH " + std::to_string(rows) + " FROM " + m_cursor;
    PostgresResult batch(&api, api.exec(m_connection->handle(), sql.c_str()));
    try {
        m_connection->check(batch);
    } catch (...) {
        abandonCursor();
        closeCursor();
        throw;
    }
    m_result = std::move(batch);
    m_rows = api.ntuples(m_result.get());
    if (m_rows < rows)
        endCursor();
}

bool PostgresStatement::fetch() {
    if (!m_result)
        return false;
    if (++m_row < m_rows)
        return true;
    return nextBatch();
}

// The current batch is read: the rows read ahead come next, then the cursor's.
bool PostgresStatement::nextBatch() {
    if (m_rest) {
        m_result = std::move(m_rest);
        m_rows = m_connection->api().ntuples(m_result.get());
        m_row = 0;
        if (m_rows > 0)
            return true;
    } else if (!m_cursor.empty()) {
        readBatch(kBatchRows);
        m_row = 0;
        if (m_rows > 0)
            return true;
    }
    if (m_failure) {
        EDatabaseError failure = std::move(*m_failure);
        closeCursor();
        throw failure;
    }
    closeCursor();
    return false;
}

void PostgresStatement::readRestIntoMemory() noexcept {
    if (m_cursor.empty() || !m_connection) {
        abandonCursor();
        return;
    }
    const PostgresApi& api = m_connection->api();
    try {
        PostgresResult rest(&api, api.exec(m_connection->handle(), ("FETCH ALL FROM " + m_cursor).c_str()));
        m_connection->check(rest);
        m_rest = std::move(rest);
        endCursor();
    } catch (const EDatabaseError& e) {
        m_failure = e;
        abandonCursor();
    } catch (const std::exception& e) {
        m_failure = EDatabaseError(e.what());
        abandonCursor();
    }
}

void PostgresStatement::endCursor() noexcept {
    if (m_cursor.empty() && !m_ownTransaction)
        return;
    if (m_connection && m_connection->isOpen()) {
        const PostgresApi& api = m_connection->api();
        PGconn* handle = m_connection->handle();
        if (m_ownTransaction) {
            // Closes the cursor with it. What the select did is kept, as when it autocommits.
            PostgresResult(&api, api.exec(handle, "COMMIT"));
            if (api.transactionStatus(handle) != PQTRANS_IDLE)
                PostgresResult(&api, api.exec(handle, "ROLLBACK"));
        } else if (api.transactionStatus(handle) == PQTRANS_INTRANS) {
            // In the caller's transaction; a failed one has lost the cursor already.
            PostgresResult(&api, api.exec(handle, ("CLOSE " + m_cursor).c_str()));
        }
    }
    if (m_ownTransaction && m_connection)
        m_connection->releaseImplicitTransaction(this);
    m_cursor.clear();
    m_ownTransaction = false;
}

void PostgresStatement::abandonCursor() noexcept {
    if (m_ownTransaction && m_connection) {
        if (m_connection->isOpen()) {
            const PostgresApi& api = m_connection->api();
            PostgresResult(&api, api.exec(m_connection->handle(), "ROLLBACK"));
        }
        m_connection->releaseImplicitTransaction(this);
    }
    m_cursor.clear();
    m_ownTransaction = false;
}

void PostgresStatement::closeCursor() {
    endCursor();
    m_result.reset();
    m_rest.reset();
    m_failure.reset();
    m_rows = 0;
    m_row = -1;
}

void PostgresStatement::transactionEnding() {
    if (m_inTransaction) {
        m_cursor.clear(); // the transaction's end closes it
        closeCursor();
    }
}

// The cursor is closed first, so that checkColumn() stops later reads before they reach the null
// connection.
void PostgresStatement::connectionClosing() {
    closeCursor();
    m_connection = nullptr;
}

// Guards the getters: it throws before the first fetch(), after the last row and once the cursor
// is closed.
void PostgresStatement::checkColumn(std::size_t col) const {
    if (col >= m_columns.size())
        throw EDatabaseError("Колона " + std::to_string(col) + " не съществува в резултата.");
    if (!m_result || m_row < 0 || m_row >= m_rows)
        throw EDatabaseError("Няма текущ ред на резултата.");
}

// Does no checks of its own, so callers must have passed isNull() or checkColumn() first. The view
// points into m_result and dies with it.
std::string_view PostgresStatement::raw(std::size_t col) const {
    const PostgresApi& api = m_connection->api();
    int c = static_cast<int>(col);
    return {api.getvalue(m_result.get(), m_row, c),
            static_cast<std::size_t>(api.getlength(m_result.get(), m_row, c))};
}

// NULL has to be asked for separately, because libpq returns an empty text for it, just like for
// an empty string.
bool PostgresStatement::isNull(std::size_t col) const {
    checkColumn(col);
    return m_connection->api().getisnull(m_result.get(), m_row, static_cast<int>(col)) != 0;
}

// Never returns, which is why the switch cases that call it need no break or return after it.
void PostgresStatement::conversionError(std::size_t col, const char* target) const {
    throw EValueConversion("Колона " + m_columnInfo[col].name + " (" + dataTypeName(m_columnInfo[col].type) +
                           ") не може да бъде прочетена като " + target + ".");
}

// A time column becomes microseconds since midnight with no date part, and a date column gets
// midnight as its time.
DateTime PostgresStatement::dateTimeOf(std::size_t col) const {
    std::string_view text = raw(col);
    Oid type = m_columns[col].type;
    if (type == kTime) {
        std::int64_t micros = 0;
        if (!valuetext::parseTime(text, micros))
            conversionError(col, "час");
        return DateTime{micros};
    }
    DateTime result;
    if (!parseTimestamp(text, result))
        conversionError(col, "дата");
    return result;
}

// NULL reads as 0, so a caller who must tell the two apart asks isNull().
std::int64_t PostgresStatement::getInt(std::size_t col) const {
    if (isNull(col))
        return 0;
    std::string_view text = raw(col);
    switch (m_columns[col].type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: {
        std::int64_t v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    }
    case kBool:
        return !text.empty() && text[0] == 't' ? 1 : 0;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(getFloat(col));
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        // A date or timestamp as an integer is its day number; the time of day is dropped.
        return dateTimeOf(col).date().days;
    case kBytea:
    case kTime:
    case kVoid:
        conversionError(col, "цяло число");
    default: {
        std::int64_t v = 0;
        if (!parseNumber(text, v))
            conversionError(col, "цяло число");
        return v;
    }
    }
}

double PostgresStatement::getFloat(std::size_t col) const {
    if (isNull(col))
        return 0;
    switch (m_columns[col].type) {
    case kBool:
        return static_cast<double>(getInt(col));
    case kDate:
    case kTimestamp:
    case kTimestampTz:
    case kTime:
        // Goes through Value so that both ways of reading a date as a number agree. The cast is
        // needed because value() is not const, but for these types it does not touch the column's
        // text buffer.
        return const_cast<PostgresStatement*>(this)->value(col).asFloat();
    case kBytea:
    case kVoid:
        conversionError(col, "число");
    default: {
        double v = 0;
        if (!parseNumber(raw(col), v))
            conversionError(col, "число");
        return v;
    }
    }
}

// The view points either into the result or into this column's own buffer. It holds until the
// cursor closes or the same column is read again, so texts of different columns can be used side
// by side.
std::string_view PostgresStatement::getText(std::size_t col) {
    if (isNull(col))
        return {};
    std::string_view text = raw(col);
    Column& c = m_columns[col];
    char buf[valuetext::kMaxLength];
    std::size_t n = 0;
    switch (c.type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return text;
    case kBool:
        return getInt(col) ? "True" : "False";
    case kFloat4:
    case kFloat8:
    case kNumeric:
        // Reformatted from the double, so a numeric "12.50" comes out as "12.5".
        n = valuetext::formatFloat(getFloat(col), buf);
        break;
    case kDate:
        n = valuetext::formatDate(dateTimeOf(col).date(), buf);
        break;
    case kTimestamp:
    case kTimestampTz:
        n = valuetext::formatDateTime(dateTimeOf(col), buf);
        break;
    case kTime:
        n = valuetext::formatTime(dateTimeOf(col).micros, buf);
        break;
    case kVoid:
        return {};
    case kBytea: {
        // Hex output: "\x" followed by two digits per byte.
        c.text.clear();
        if (text.size() < 2 || text[0] != '\\' || text[1] != 'x')
            conversionError(col, "двоични данни");
        // Each pair of digits makes one byte: "4a" is 4 * 16 + 10 = 74.
        for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
            int high = hexDigit(text[i]);
            int low = hexDigit(text[i + 1]);
            if (high < 0 || low < 0)
                conversionError(col, "двоични данни");
            c.text.push_back(static_cast<char>(high * 16 + low));
        }
        return c.text;
    }
    default:
        // ASCII bytes are the same in WIN1251 and UTF-8, so the common case needs no copy.
        if (cp1251::isAscii(text))
            return text;
        c.text.clear();
        cp1251::appendUtf8(c.text, text);
        return c.text;
    }
    c.text.assign(buf, n);
    return c.text;
}

// NULL keeps the column's type. Text and binary cells are copied into a new string, so they do not
// depend on the views that getText() returns.
Value PostgresStatement::value(std::size_t col) {
    DataType type = m_columnInfo[col].type;
    if (isNull(col))
        return Value::null(type);
    switch (type) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::LargeInt:
        return Value::integer(getInt(col), type);
    case DataType::Boolean:
        return Value(getInt(col) != 0);
    case DataType::Float:
        return Value(getFloat(col));
    case DataType::Date:
        return Value(dateTimeOf(col).date());
    case DataType::DateTime:
        return Value(dateTimeOf(col));
    case DataType::Time:
        return Value(Time{dateTimeOf(col).micros});
    case DataType::Blob:
        return Value::blob(std::string(getText(col)));
    case DataType::Unknown:
        return Value::null(type);
    default:
        return Value::text(std::string(getText(col)), type);
    }
}

} // namespace vendaria
