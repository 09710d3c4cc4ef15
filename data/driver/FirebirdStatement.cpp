/*
 * Prepares one SQL statement, sends its parameters and reads its rows through the ISC API,
 * converting between UTF-8 and the CP1251 text on the wire. The constructor prepares and
 * describes, bind() fills the input descriptor, execute() runs, and fetch() brings rows into one
 * shared buffer that the getters decode. Outside an explicit transaction the statement starts its
 * own, which must last as long as its cursor or blobs are being read. Closing the cursor, reaching
 * the last row, failing or being destroyed ends it. The connection calls transactionEnding() and
 * connectionClosing() when the handles used here are about to go.
 */
#include "data/driver/FirebirdStatement.h"

#include "data/driver/ValueText.h"
#include "foundation/Cp1251.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vendaria {

namespace {

constexpr ISC_DATE kUnixEpochDay = 40587;    // 1970-01-01 in the server's day numbering
constexpr std::int64_t kMicrosPerTick = 100; // the server's time unit is 1/10000 s
// Compared with the low byte of a text item's subtype, which carries its character set; a match
// means raw bytes that skip the CP1251 conversion.
constexpr int kCharsetOctets = 1;
// Used for writing and reading blobs. It must fit the unsigned short lengths of the segment calls,
// whose limit is 65535.
constexpr unsigned kSegmentSize = 32768;

// Index n holds 10 to the power n, up to 18, the largest power of ten that fits a signed 64-bit
// integer.
const std::int64_t kPowersOfTen[] = {1,
                                     10,
                                     100,
                                     1000,
                                     10000,
                                     100000,
                                     1000000,
                                     10000000,
                                     100000000,
                                     1000000000,
                                     10000000000LL,
                                     100000000000LL,
                                     1000000000000LL,
                                     10000000000000LL,
                                     100000000000000LL,
                                     1000000000000000LL,
                                     10000000000000000LL,
                                     100000000000000000LL,
                                     1000000000000000000LL};

double powerOfTen(int exponent) {
    return exponent >= 0 && exponent <= 18 ? static_cast<double>(kPowersOfTen[exponent])
                                           : std::pow(10.0, exponent);
}

// Shifts the server's day number to days since 1970-01-01: 40588 becomes 1, and earlier dates
// become negative.
Date toDate(ISC_DATE day) {
    return Date{day - kUnixEpochDay};
}

ISC_DATE fromDate(Date date) {
    return date.days + kUnixEpochDay;
}

std::int64_t toMicros(ISC_TIME time) {
    return static_cast<std::int64_t>(time) * kMicrosPerTick;
}

// Division drops what is finer than one server tick: 12345 microseconds become 123 ticks, and the
// last 45 are lost.
ISC_TIME fromMicros(std::int64_t micros) {
    return static_cast<ISC_TIME>(micros / kMicrosPerTick);
}

// Strips blanks only, not tabs or line ends. Numbers in CHAR columns arrive padded with them. Text
// of blanks alone becomes empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Statement information item: a little-endian integer after its two-byte length.
std::int64_t infoInteger(const char* p, int length) {
    // Starts at the highest byte, which is stored last: the bytes 2, 1 give 1 first, then 1 * 256
    // + 2 = 258. A length of 0 gives 0.
    std::int64_t value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(p[i]);
    return value;
}

// The casts keep a byte of 128 or more from being read as negative where char is signed.
int infoLength(const char* p) {
    return static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8);
}

} // namespace

// The zeroed memory leaves all counts and pointers empty. At least one entry is allocated, because
// the API needs a descriptor even for a statement without columns or parameters.
FirebirdStatement::Xsqlda FirebirdStatement::allocateXsqlda(int count) {
    if (count < 1)
        count = 1;
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
    if (!p)
        throw std::bad_alloc();
    p->version = SQLDA_VERSION1;
    p->sqln = static_cast<ISC_SHORT>(count);
    return Xsqlda(p);
}

// Allocates the handle, prepares, asks for the statement type and then describes columns and
// parameters. The SQL text is converted to CP1251 once and kept in m_sql.
FirebirdStatement::FirebirdStatement(FirebirdConnection& connection, std::string_view sql)
    : m_connection(&connection), m_sql(cp1251::fromUtf8(sql)) {
    const FirebirdApi& api = connection.api();
    ISC_STATUS_ARRAY status{};
    api.allocateStatement(status, connection.databaseHandle(), &m_handle);
    api.check(status);
    try {
        // One entry is enough to begin with: prepare reports the true column count in sqld, and
        // describeColumns() enlarges the descriptor when needed.
        m_out = allocateXsqlda(1);
        isc_tr_handle prepareTransaction = 0;
        isc_tr_handle* transaction = connection.transactionHandle();
        // Preparing needs a transaction. Without an active one, a short one is started for this
        // step alone, so an idle prepared statement holds none open.
        if (!*transaction) {
            connection.startAutoTransaction(prepareTransaction);
            transaction = &prepareTransaction;
        }
        api.prepare(status, transaction, &m_handle, 0, m_sql.c_str(), connection.sqlDialect(), m_out.get());
        ISC_STATUS_ARRAY ignored{};
        // The commit writes to its own vector because status still holds the result of prepare,
        // which is checked only after the short transaction has ended.
        if (prepareTransaction)
            api.commitTransaction(ignored, &prepareTransaction);
        api.check(status);

        const char request[] = {isc_info_sql_stmt_type};
        char answer[16] = {};
        api.sqlInfo(status, &m_handle, sizeof request, request, sizeof answer, answer);
        api.check(status);
        // The answer is an item byte, a two-byte length and the value, so the length is read at
        // offset 1 and the value at offset 3.
        if (answer[0] == isc_info_sql_stmt_type)
            m_statementType = static_cast<int>(infoInteger(answer + 3, infoLength(answer + 1)));

        describeColumns();
        describeParams();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the allocated handle must be
        // dropped here.
        ISC_STATUS_ARRAY ignored{};
        api.freeStatement(ignored, &m_handle, DSQL_drop);
        throw;
    }
}

// After connectionClosing() there is no connection left and nothing to release. Otherwise the
// cursor is closed first, then its transaction ended, and only then the handle dropped. Errors are
// ignored.
FirebirdStatement::~FirebirdStatement() {
    if (!m_connection)
        return;
    closeCursorQuietly();
    finishAutoTransaction(true);
    ISC_STATUS_ARRAY ignored{};
    m_connection->api().freeStatement(ignored, &m_handle, DSQL_drop);
    m_connection->detachStatement(this);
}

// Gives the connection to methods that need the server, and turns use after the connection was
// closed into an error instead of a null pointer.
FirebirdConnection& FirebirdStatement::connection() const {
    if (!m_connection)
        throw EDatabaseError("Връзката с базата данни на тази заявка е затворена.");
    return *m_connection;
}

// Maps each described column to a DataType and lays all columns out in one row buffer, which every
// fetch overwrites. The descriptor, m_columns and the buffer refer to each other by pointer, so
// none of the vectors may be resized afterwards.
void FirebirdStatement::describeColumns() {
    const FirebirdApi& api = m_connection->api();
    // sqld is the number of columns the statement has, sqln the number of entries allocated. When
    // it is larger, the details did not fit and must be asked for again.
    if (m_out->sqld > m_out->sqln) {
        m_out = allocateXsqlda(m_out->sqld);
        ISC_STATUS_ARRAY status{};
        api.describe(status, &m_handle, 1, m_out.get());
        api.check(status);
    }
    int count = m_out->sqld;
    m_columns.assign(count, Column{});
    m_columnInfo.assign(count, ColumnInfo{});
    m_indicators.assign(count, 0);
    // Only offsets are collected in the first pass. The buffer's size is not known until the end,
    // and pointers taken earlier would be lost when it is allocated.
    std::vector<std::size_t> offsets(count);
    std::size_t size = 0;
    for (int i = 0; i < count; ++i) {
        XSQLVAR& var = m_out->sqlvar[i];
        Column& c = m_columns[i];
        ColumnInfo& info = m_columnInfo[i];
        // The lowest bit of sqltype only says that the column may be null; it is removed so that
        // the type compares equal to the SQL_ constants.
        c.type = static_cast<ISC_SHORT>(var.sqltype & ~1);
        c.scale = var.sqlscale;
        c.subtype = var.sqlsubtype;
        c.length = var.sqllen;
        info.name.assign(var.aliasname, var.aliasname_length);
        // The server gives decimal places as a negative scale: NUMERIC(9,2) has -2 and is reported
        // as 2.
        info.scale = -var.sqlscale;
        info.size = var.sqllen;
        std::size_t bytes = static_cast<std::size_t>(var.sqllen);
        std::size_t align = 8;
        switch (c.type) {
        case SQL_TEXT:
            c.octets = (c.subtype & 0xFF) == kCharsetOctets;
            info.type = c.octets ? DataType::Blob : DataType::FixedChar;
            align = 1;
            break;
        case SQL_VARYING:
            c.octets = (c.subtype & 0xFF) == kCharsetOctets;
            info.type = c.octets ? DataType::Blob : DataType::String;
            // The data of a VARYING column starts with a two-byte length, which sqllen does not
            // include.
            bytes += 2;
            align = 2;
            break;
        case SQL_SHORT:
            // A scaled integer carries decimals, so it is presented as a floating-point number: a
            // stored 1234 with scale -2 reads as 12.34.
            info.type = c.scale < 0 ? DataType::Float : DataType::SmallInt;
            break;
        case SQL_LONG:
            info.type = c.scale < 0 ? DataType::Float : DataType::Integer;
            break;
        case SQL_INT64:
            info.type = c.scale < 0 ? DataType::Float : DataType::LargeInt;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            info.type = DataType::Float;
            break;
        case SQL_TIMESTAMP:
            info.type = DataType::DateTime;
            break;
        case SQL_TYPE_DATE:
            info.type = DataType::Date;
            break;
        case SQL_TYPE_TIME:
            info.type = DataType::Time;
            break;
        case SQL_BLOB:
            info.type = c.subtype == isc_blob_text ? DataType::Memo : DataType::Blob;
            // For a blob sqllen measures the identifier in the row, not the content, so no size is
            // reported.
            info.size = 0;
            break;
        case SQL_BOOLEAN:
            info.type = DataType::Boolean;
            break;
        default:
            info.type = DataType::Unknown;
            break;
        }
        // Rounds the offset up to the next multiple of align: with size 13 and align 8, 20 / 8 * 8
        // gives 16. Text with align 1 stays where it is.
        size = (size + align - 1) / align * align;
        offsets[i] = size;
        size += bytes;
    }
    // The extra bytes keep the buffer from being empty when the statement returns no columns.
    m_rowBuffer.assign(size + 8, 0);
    for (int i = 0; i < count; ++i) {
        XSQLVAR& var = m_out->sqlvar[i];
        var.sqldata = m_rowBuffer.data() + offsets[i];
        var.sqlind = &m_indicators[i];
        m_columns[i].data = var.sqldata;
        m_columns[i].indicator = &m_indicators[i];
    }
    m_hasResult = false;
}

void FirebirdStatement::describeParams() {
    const FirebirdApi& api = m_connection->api();
    m_in = allocateXsqlda(1);
    ISC_STATUS_ARRAY status{};
    api.describeBind(status, &m_handle, 1, m_in.get());
    api.check(status);
    if (m_in->sqld > m_in->sqln) {
        m_in = allocateXsqlda(m_in->sqld);
        api.describeBind(status, &m_handle, 1, m_in.get());
        api.check(status);
    }
    // The described type is copied because bind() overwrites the descriptor with the type it
    // actually sends. The descriptor points at each indicator inside m_params, so that vector must
    // keep its size from here on.
    m_params.assign(m_in->sqld, Param{});
    for (int i = 0; i < m_in->sqld; ++i) {
        XSQLVAR& var = m_in->sqlvar[i];
        Param& p = m_params[i];
        p.type = static_cast<ISC_SHORT>(var.sqltype & ~1);
        p.scale = var.sqlscale;
        p.subtype = var.sqlsubtype;
        p.length = var.sqllen;
        var.sqlind = &p.indicator;
    }
}

// Converts a value to what the parameter expects and points the descriptor at storage inside
// Param, where it stays until the next bind or clearBindings(). The same binding can therefore be
// executed again. The index counts from 0, while messages count from 1.
void FirebirdStatement::bind(std::size_t index, const Value& value) {
    if (index >= m_params.size())
        throw EDatabaseError("Параметър " + std::to_string(index + 1) + " не съществува (заявката има " +
                             std::to_string(m_params.size()) + ").");
    Param& p = m_params[index];
    XSQLVAR& var = m_in->sqlvar[index];
    // Cleared first, so that a bind which throws halfway leaves the parameter unset and execute()
    // refuses to run with it.
    p.bound = false;
    p.blob = false;
    if (value.isNull()) {
        // The described type with room for its data, though only the indicator is read.
        p.indicator = -1;
        p.bytes.assign(static_cast<std::size_t>(std::max<ISC_SHORT>(p.length, 0)) + 8, '\0');
        var.sqltype = static_cast<ISC_SHORT>(p.type | 1);
        var.sqllen = p.length;
        var.sqlscale = p.scale;
        var.sqldata = p.bytes.data();
        p.bound = true;
        return;
    }

    // A local copy is adjusted, not p.type: the next bind may bring another kind of value and must
    // choose again.
    ISC_SHORT type = p.type;
    if (type == SQL_NULL) {
        // The server could not infer a type (for example "? is null"): send the value's own.
        switch (value.type()) {
        case DataType::SmallInt:
        case DataType::Integer:
        case DataType::LargeInt:
            type = SQL_INT64;
            break;
        case DataType::Float:
            type = SQL_DOUBLE;
            break;
        case DataType::Boolean:
            type = SQL_BOOLEAN;
            break;
        case DataType::Date:
        case DataType::DateTime:
            type = SQL_TIMESTAMP;
            break;
        case DataType::Time:
            type = SQL_TYPE_TIME;
            break;
        default:
            type = SQL_TEXT;
            break;
        }
    }

    ISC_SHORT sendType = type;
    ISC_SHORT sendLength = 0;
    ISC_SHORT sendScale = 0;
    void* data = &p.scalar;
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING: {
        // An octets parameter takes its bytes unchanged; other text is converted before its length
        // is measured, since the limit counts CP1251 bytes.
        bool binary = type != SQL_NULL && (p.subtype & 0xFF) == kCharsetOctets;
        p.bytes = binary ? value.asString() : cp1251::fromUtf8(value.asString());
        if (!binary) {
            checkBoundText(p.bytes, index);
            // The parameter takes the column's length (a criterion on a column, a value for
            // it): a longer text is refused here with the limit, not by the server's
            // "string truncation". CP1251 has one byte per character; trailing blanks beyond
            // the length are cut by the server as before.
            const std::size_t used = p.bytes.find_last_not_of(' ') + 1;
            // For text of blanks alone find_last_not_of returns npos, and adding 1 wraps it to 0,
            // so such text passes. With a limit of 5, "abcde" followed by two blanks also passes,
            // while "abcdef" is refused.
            if (p.type != SQL_NULL && p.length > 0 && used > static_cast<std::size_t>(p.length))
                throw EBoundText("Текстът е по-дълъг от допустимото (най-много " + std::to_string(p.length) +
                                     " знака)!!!",
                                 index, p.length);
        }
        // 32767 is the largest length that the signed 16-bit sqllen can state.
        if (p.bytes.size() > 32767)
            throw EDatabaseError("Текстът за параметър " + std::to_string(index + 1) + " е твърде дълъг.");
        // VARYING parameters are sent as plain TEXT too, so no length prefix has to be put before
        // the bytes.
        sendType = SQL_TEXT;
        sendLength = static_cast<ISC_SHORT>(p.bytes.size());
        data = p.bytes.data();
        break;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        // Integers go as 64-bit numbers with the parameter's scale; the server narrows
        // them and reports an overflow.
        sendType = SQL_INT64;
        sendLength = sizeof(ISC_INT64);
        sendScale = p.scale;
        // A fractional value is multiplied up to the stored integer and rounded, halves away from
        // zero: 0.125 at scale -2 becomes 12.5 and is sent as 13.
        if (p.scale < 0 && !isIntegerType(value.type())) {
            double scaled = value.asFloat() * powerOfTen(-p.scale);
            // The bound lies a little under the 64-bit maximum of about 9.22e18, because llround
            // has no defined result beyond it. Infinity and NaN are refused as well.
            if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
                throw EValueConversion("Стойността " + value.asString() + " е извън обхвата на параметъра.");
            p.scalar.integer = std::llround(scaled);
        } else {
            std::int64_t v = value.asInt();
            if (p.scale < 0) {
                // Whole numbers are scaled without going through double, so all their digits
                // survive: 12 at scale -2 becomes 1200. The limit is divided before multiplying,
                // since an overflow could not be detected afterwards. The min keeps the index
                // inside the table.
                std::int64_t factor = kPowersOfTen[std::min(-p.scale, 18)];
                if (v > INT64_MAX / factor || v < INT64_MIN / factor)
                    throw EValueConversion("Стойността " + value.asString() +
                                           " е извън обхвата на параметъра.");
                v *= factor;
            }
            p.scalar.integer = v;
        }
        break;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        sendType = SQL_DOUBLE;
        sendLength = sizeof(double);
        p.scalar.real = value.asFloat();
        break;
    case SQL_TIMESTAMP: {
        DateTime dt = value.asDateTime();
        sendLength = sizeof(ISC_TIMESTAMP);
        p.scalar.timestamp.timestamp_date = fromDate(dt.date());
        p.scalar.timestamp.timestamp_time = fromMicros(dt.timeOfDay());
        break;
    }
    case SQL_TYPE_DATE:
        sendLength = sizeof(ISC_DATE);
        p.scalar.date = fromDate(value.asDate());
        break;
    case SQL_TYPE_TIME:
        sendLength = sizeof(ISC_TIME);
        p.scalar.time = fromMicros(value.asTime().micros);
        break;
    case SQL_BOOLEAN:
        sendLength = sizeof(FB_BOOLEAN);
        p.scalar.boolean = value.asBool() ? 1 : 0;
        break;
    case SQL_BLOB:
        // The column decides: text blobs hold the connection's code page (the value is
        // UTF-8 text, whatever its type), binary blobs the bytes as given.
        p.bytes = p.subtype == isc_blob_text ? cp1251::fromUtf8(value.asString()) : value.asString();
        if (p.subtype == isc_blob_text)
            checkBoundText(p.bytes, index);
        // Only the content is kept for now. The descriptor will point at the blob identifier,
        // which prepareBlobParams() fills in once execute() has a transaction.
        p.blob = true;
        sendLength = sizeof(ISC_QUAD);
        sendScale = p.scale;
        break;
    default:
        throw EDatabaseError("Параметър " + std::to_string(index + 1) + " е от неподдържан тип " +
                             std::to_string(type) + ".");
    }
    // The nullable bit is set because the server reads the indicator only for types that carry it.
    var.sqltype = static_cast<ISC_SHORT>(sendType | 1);
    var.sqllen = sendLength;
    var.sqlscale = sendScale;
    var.sqldata = static_cast<ISC_SCHAR*>(data);
    p.indicator = 0;
    p.bound = true;
}

// Leaves the descriptor's old data pointers in place; they are not used, since execute() refuses
// unbound parameters and bind() sets them anew.
void FirebirdStatement::clearBindings() {
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        m_params[i].bound = false;
        m_params[i].blob = false;
        m_params[i].indicator = -1;
        m_params[i].bytes.clear();
    }
}

// Writes each blob parameter to the server and stores its new identifier where the descriptor
// points. It runs at every execute, so repeating a binding creates a fresh blob. It must use the
// transaction of the statement itself.
void FirebirdStatement::prepareBlobParams(isc_tr_handle* transaction) {
    const FirebirdApi& api = m_connection->api();
    for (Param& p : m_params) {
        if (!p.blob)
            continue;
        ISC_STATUS_ARRAY status{};
        isc_blob_handle blob = 0;
        p.scalar.blobId = ISC_QUAD{};
        api.createBlob(status, m_connection->databaseHandle(), transaction, &blob, &p.scalar.blobId, 0,
                       nullptr);
        api.check(status);
        // Content is sent in pieces: 70000 bytes go as 32768, 32768 and 4464. Empty content skips
        // the loop and leaves an empty blob, which is not the same as null.
        for (std::size_t offset = 0; offset < p.bytes.size(); offset += kSegmentSize) {
            auto length =
                static_cast<unsigned short>(std::min<std::size_t>(kSegmentSize, p.bytes.size() - offset));
            api.putSegment(status, &blob, length, p.bytes.data() + offset);
            // The partly written blob is discarded with a separate status vector, so that the
            // error raised is that of the failed write.
            if (status[0] == 1 && status[1] != 0) {
                ISC_STATUS_ARRAY ignored{};
                api.cancelBlob(ignored, &blob);
                api.raise(status);
            }
        }
        api.closeBlob(status, &blob);
        api.check(status);
    }
}

// Ends the previous run, then executes in the connection's transaction or in one of its own. A
// select leaves a cursor open for fetch(); other statements finish here, and a single returned row
// waits in the buffer.
void FirebirdStatement::execute() {
    FirebirdConnection& conn = connection();
    const FirebirdApi& api = conn.api();
    // Comes first because the statement handle can hold one cursor only, and because an automatic
    // transaction left from the last run must end before its handle is used again.
    closeCursor();
    m_rowsAffected = 0;
    m_hasResult = false;
    for (std::size_t i = 0; i < m_params.size(); ++i)
        if (!m_params[i].bound)
            throw EDatabaseError("Параметър " + std::to_string(i + 1) + " няма зададена стойност.");

    isc_tr_handle* transaction = conn.transactionHandle();
    // The pointer itself is never null; a zero handle behind it means that no explicit transaction
    // is active.
    bool autoTransaction = *transaction == 0;
    if (autoTransaction) {
        conn.startAutoTransaction(m_autoTransaction);
        transaction = &m_autoTransaction;
    }
    try {
        prepareBlobParams(transaction);
        XSQLDA* in = m_params.empty() ? nullptr : m_in.get();
        ISC_STATUS_ARRAY status{};
        bool select = m_statementType == isc_info_sql_stmt_select ||
                      m_statementType == isc_info_sql_stmt_select_for_upd;
        if (select) {
            api.execute(status, transaction, &m_handle, conn.sqlDialect(), in);
            api.check(status);
            m_cursorOpen = true;
            // Keeps the address of the handle, not its value: transactionEnding() compares it to
            // tell whether this cursor belongs to the transaction being ended. An automatic
            // transaction stays open past this return, until the cursor is closed.
            m_cursorTransaction = transaction;
            m_hasResult = true;
            return;
        }
        // A statement that is not a select but has output columns, such as INSERT ... RETURNING,
        // gives one row without a cursor. execute2 writes it straight into the row buffer.
        bool singleton = m_out->sqld > 0;
        if (singleton)
            api.execute2(status, transaction, &m_handle, conn.sqlDialect(), in, m_out.get());
        else
            api.execute(status, transaction, &m_handle, conn.sqlDialect(), in);
        api.check(status);

        const char request[] = {isc_info_sql_records};
        char answer[64] = {};
        api.sqlInfo(status, &m_handle, sizeof request, request, sizeof answer, answer);
        // The counts are a by-product: if asking for them fails, the statement still succeeds and
        // m_rowsAffected stays 0.
        if ((status[0] != 1 || status[1] == 0) && answer[0] == isc_info_sql_records) {
            // The answer holds a list inside one item: after its 3-byte header come entries of
            // item byte, two-byte length and value. An entry with a 4-byte count moves p by 7. The
            // end is limited to the array, and an entry that would run past it stops the loop.
            const char* end = answer + std::min<std::size_t>(sizeof answer, 3 + infoLength(answer + 1));
            for (const char* p = answer + 3; p + 3 <= end && *p != isc_info_end;) {
                char item = *p;
                int length = infoLength(p + 1);
                if (p + 3 + length > end)
                    break;
                std::int64_t count = infoInteger(p + 3, length);
                // Inserted, updated and deleted rows are added together; the count of rows merely
                // read is also in the list and is passed over.
                if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
                    item == isc_info_req_delete_count)
                    m_rowsAffected += count;
                p += 3 + length;
            }
        }

        if (singleton) {
            m_hasResult = true;
            m_singletonPending = true;
            m_cursorTransaction = transaction;
            // The buffer holds only identifiers of blobs, whose content must be read in the same
            // transaction. Any other row is complete already, so its transaction can be committed
            // at once.
            bool blobOutput = false;
            for (const Column& c : m_columns)
                blobOutput = blobOutput || c.type == SQL_BLOB;
            if (blobOutput)
                return; // the blobs are read in this transaction; it ends with the row
        }
        if (autoTransaction) {
            api.commitTransaction(status, &m_autoTransaction);
            api.check(status);
        }
    } catch (...) {
        // Clears the result state so that fetch() finds nothing after a failure. Only an automatic
        // transaction is rolled back; an explicit one is left for its owner to decide.
        m_cursorOpen = false;
        m_singletonPending = false;
        m_hasResult = false;
        finishAutoTransaction(false);
        throw;
    }
}

// Moves to the next row and returns false at the end. Each row gets a new number, which readBlob()
// uses to recognise content left from an earlier row; execute() does not restart the numbering, so
// old content cannot match in a later run.
bool FirebirdStatement::fetch() {
    if (m_singletonPending) {
        m_singletonPending = false;
        m_onRow = true;
        ++m_rowNumber;
        return true;
    }
    // Reached by the second fetch after a single-row result. It ends the automatic transaction
    // that was kept open for that row's blobs.
    if (!m_cursorOpen) {
        m_onRow = false;
        finishAutoTransaction(true);
        return false;
    }
    const FirebirdApi& api = connection().api();
    ISC_STATUS_ARRAY status{};
    ISC_STATUS result = api.fetch(status, &m_handle, connection().sqlDialect(), m_out.get());
    if (result == 0) {
        m_onRow = true;
        ++m_rowNumber;
        return true;
    }
    m_onRow = false;
    // The API returns 100 when no rows are left. closeCursor() then commits the automatic
    // transaction, and an error in closing the cursor is still raised.
    if (result == 100) {
        closeCursor();
        return false;
    }
    // These calls use their own status vectors, so the fetch error is still intact when it is
    // raised.
    closeCursorQuietly();
    finishAutoTransaction(false);
    api.raise(status);
}

// Resets the cursor state and ignores errors, so destructors and cleanup paths can call it.
// DSQL_close ends only the cursor and keeps the statement prepared for another execute. The
// automatic transaction is left to the caller.
void FirebirdStatement::closeCursorQuietly() noexcept {
    if (m_cursorOpen && m_connection) {
        ISC_STATUS_ARRAY ignored{};
        m_connection->api().freeStatement(ignored, &m_handle, DSQL_close);
    }
    m_cursorOpen = false;
    m_singletonPending = false;
    m_onRow = false;
    m_cursorTransaction = nullptr;
}

void FirebirdStatement::closeCursor() {
    if (m_cursorOpen) {
        const FirebirdApi& api = connection().api();
        ISC_STATUS_ARRAY status{};
        api.freeStatement(status, &m_handle, DSQL_close);
        // Cleared before the status is examined, so the quiet close that follows does not close
        // the same cursor a second time.
        m_cursorOpen = false;
        if (status[0] == 1 && status[1] != 0) {
            closeCursorQuietly();
            finishAutoTransaction(false);
            api.raise(status);
        }
    }
    // Runs without an open cursor too: it forgets a pending single row and commits a transaction
    // still held for it.
    closeCursorQuietly();
    finishAutoTransaction(true);
}

// Does nothing when the statement runs in the connection's transaction, because m_autoTransaction
// is then zero. A commit that fails leaves the transaction active, so it is rolled back; the
// failure itself is not reported.
void FirebirdStatement::finishAutoTransaction(bool commit) noexcept {
    if (!m_autoTransaction || !m_connection)
        return;
    const FirebirdApi& api = m_connection->api();
    ISC_STATUS_ARRAY status{};
    if (commit)
        api.commitTransaction(status, &m_autoTransaction);
    if (!commit || (status[0] == 1 && status[1] != 0))
        api.rollbackTransaction(status, &m_autoTransaction);
    m_autoTransaction = 0;
}

// Affects only a cursor or pending row of the connection's own transaction. A statement reading in
// its automatic transaction goes on undisturbed.
void FirebirdStatement::transactionEnding() {
    if (m_connection && m_cursorTransaction == m_connection->transactionHandle())
        closeCursorQuietly();
}

// Releases everything while the attachment still exists, then forgets the connection. From then on
// connection() throws and the destructor does nothing.
void FirebirdStatement::connectionClosing() {
    closeCursorQuietly();
    finishAutoTransaction(true);
    ISC_STATUS_ARRAY ignored{};
    m_connection->api().freeStatement(ignored, &m_handle, DSQL_drop);
    m_handle = 0;
    m_connection = nullptr;
    m_hasResult = false;
}

// The common gate of the getters: the buffer holds meaningful data only between a successful fetch
// and the next change of state, so both the index and the current row are checked.
const FirebirdStatement::Column& FirebirdStatement::column(std::size_t col) const {
    if (col >= m_columns.size())
        throw EDatabaseError("Колона " + std::to_string(col) + " не съществува в резултата.");
    if (!m_onRow)
        throw EDatabaseError("Няма текущ ред на резултата.");
    return m_columns[col];
}

bool FirebirdStatement::isNull(std::size_t col) const {
    return *column(col).indicator < 0;
}

// A VARYING value has its real length in the first two bytes. A TEXT value always fills the whole
// column, so its trailing blanks are part of the result. The view points into the row buffer and
// changes with the next fetch.
std::string_view FirebirdStatement::rawText(const Column& c) const {
    if (c.type == SQL_VARYING) {
        short length = 0;
        std::memcpy(&length, c.data, sizeof length);
        return {c.data + 2, static_cast<std::size_t>(length)};
    }
    return {c.data, static_cast<std::size_t>(c.length)};
}

// Reads the stored number at its own width and widens it with its sign. The scale is not applied:
// 12.34 in a two-decimal column comes back as 1234.
std::int64_t FirebirdStatement::scaledInteger(const Column& c) const {
    switch (c.type) {
    case SQL_SHORT: {
        ISC_SHORT v = 0;
        std::memcpy(&v, c.data, sizeof v);
        return v;
    }
    case SQL_LONG: {
        ISC_LONG v = 0;
        std::memcpy(&v, c.data, sizeof v);
        return v;
    }
    default: {
        ISC_INT64 v = 0;
        std::memcpy(&v, c.data, sizeof v);
        return v;
    }
    }
}

void FirebirdStatement::conversionError(std::size_t col, const char* target) const {
    throw EValueConversion("Колона " + m_columnInfo[col].name + " (" + dataTypeName(m_columnInfo[col].type) +
                           ") не може да бъде прочетена като " + target + ".");
}

// Null reads as 0, so a caller who must tell them apart asks isNull() first. Fractions are rounded
// to the nearest whole number, and dates give days since 1970-01-01.
std::int64_t FirebirdStatement::getInt(std::size_t col) const {
    const Column& c = column(col);
    if (*c.indicator < 0)
        return 0;
    switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Stored 1234 at scale -2 is 12.34 and gives 12; stored 1250 is 12.5 and gives 13, as
        // halves round away from zero.
        if (c.scale < 0)
            return std::llround(static_cast<double>(scaledInteger(c)) / powerOfTen(-c.scale));
        return scaledInteger(c);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return std::llround(getFloat(col));
    case SQL_BOOLEAN:
        return *reinterpret_cast<const FB_BOOLEAN*>(c.data) ? 1 : 0;
    case SQL_TYPE_DATE: {
        ISC_DATE v = 0;
        std::memcpy(&v, c.data, sizeof v);
        return toDate(v).days;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v{};
        std::memcpy(&v, c.data, sizeof v);
        return toDate(v.timestamp_date).days;
    }
    case SQL_TEXT:
    case SQL_VARYING: {
        std::string_view text = trimmed(rawText(c));
        // from_chars accepts a minus sign but no plus, so a leading plus is removed.
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        std::int64_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be a number: "12 kg" stops before the end and is refused, as is text
        // of blanks alone.
        if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
            conversionError(col, "цяло число");
        return v;
    }
    default:
        conversionError(col, "цяло число");
    }
}

double FirebirdStatement::getFloat(std::size_t col) const {
    const Column& c = column(col);
    if (*c.indicator < 0)
        return 0;
    switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (c.scale < 0)
            return static_cast<double>(scaledInteger(c)) / powerOfTen(-c.scale);
        return static_cast<double>(scaledInteger(c));
    case SQL_FLOAT: {
        float v = 0;
        std::memcpy(&v, c.data, sizeof v);
        return v;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v = 0;
        std::memcpy(&v, c.data, sizeof v);
        return v;
    }
    case SQL_TEXT:
    case SQL_VARYING: {
        std::string_view text = trimmed(rawText(c));
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        double v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc{} || end != text.data() + text.size() || text.empty())
            conversionError(col, "число");
        return v;
    }
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIME:
    case SQL_BOOLEAN:
        // These types are converted by Value. value() is not const, as it may fill the text
        // caches, hence the cast. For these four types it does not call getFloat(), so there is no
        // endless recursion.
        return const_cast<FirebirdStatement*>(this)->value(col).asFloat();
    default:
        conversionError(col, "число");
    }
}

void FirebirdStatement::readBlob(Column& c) {
    // The content was already read for this row, so repeated getText() or value() calls do not go
    // to the server again.
    if (c.blobRow == m_rowNumber)
        return;
    const FirebirdApi& api = connection().api();
    ISC_QUAD id{};
    std::memcpy(&id, c.data, sizeof id);
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    // The identifier is valid only in the transaction that delivered the row, so that transaction
    // must still be open.
    api.openBlob(status, m_connection->databaseHandle(), m_cursorTransaction, &blob, &id, 0, nullptr);
    api.check(status);
    c.raw.clear();
    for (;;) {
        std::size_t size = c.raw.size();
        // Makes room for a full segment, then cuts back to the bytes received. The address is
        // taken after the resize, because growing may move the string.
        c.raw.resize(size + kSegmentSize);
        unsigned short got = 0;
        ISC_STATUS result = api.getSegment(status, &blob, &got, static_cast<unsigned short>(kSegmentSize),
                                           c.raw.data() + size);
        c.raw.resize(size + got);
        // isc_segment means that the segment was longer than the space offered; its remainder
        // comes with the next call, so both results simply continue.
        if (result == 0 || result == isc_segment)
            continue;
        if (result == isc_segstr_eof)
            break;
        ISC_STATUS_ARRAY ignored{};
        api.closeBlob(ignored, &blob);
        api.raise(status);
    }
    api.closeBlob(status, &blob);
    api.check(status);
    // Set only after everything succeeded, so a read that failed halfway is tried again and not
    // taken for the full content.
    c.blobRow = m_rowNumber;
}

// Returns a view into the row buffer or into the column's own raw or text string. The caller must
// copy it before the next fetch. Null gives an empty view, like an empty string.
std::string_view FirebirdStatement::getText(std::size_t col) {
    const Column& cc = column(col);
    Column& c = m_columns[col];
    if (*cc.indicator < 0)
        return {};
    char buf[valuetext::kMaxLength];
    std::size_t n = 0;
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: {
        std::string_view raw = rawText(c);
        // ASCII characters have the same bytes in CP1251 and UTF-8, so such text is returned
        // without copying.
        if (c.octets || cp1251::isAscii(raw))
            return raw;
        c.text.clear();
        cp1251::appendUtf8(c.text, raw);
        return c.text;
    }
    case SQL_BLOB:
        readBlob(c);
        if (c.subtype != isc_blob_text || cp1251::isAscii(c.raw))
            return c.raw;
        c.text.clear();
        cp1251::appendUtf8(c.text, c.raw);
        return c.text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Only scaled numbers go through double; whole numbers are written directly and keep all
        // 19 possible digits.
        if (c.scale < 0) {
            n = valuetext::formatFloat(getFloat(col), buf);
        } else {
            n = static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, scaledInteger(c)).ptr - buf);
        }
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        n = valuetext::formatFloat(getFloat(col), buf);
        break;
    case SQL_BOOLEAN:
        n = std::strlen(std::strcpy(buf, getInt(col) ? "True" : "False"));
        break;
    case SQL_TYPE_DATE:
        n = valuetext::formatDate(Date{static_cast<std::int32_t>(getInt(col))}, buf);
        break;
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v{};
        std::memcpy(&v, c.data, sizeof v);
        // Joins both parts into microseconds since 1970: day 40588 with 36000000 ticks is one day
        // plus 3600000000 microseconds, that is 1970-01-02 01:00.
        DateTime dt{toDate(v.timestamp_date).days * DateTime::kMicrosPerDay + toMicros(v.timestamp_time)};
        n = valuetext::formatDateTime(dt, buf);
        break;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v = 0;
        std::memcpy(&v, c.data, sizeof v);
        n = valuetext::formatTime(toMicros(v), buf);
        break;
    }
    default:
        return {};
    }
    c.text.assign(buf, n);
    return c.text;
}

// Builds a Value from copies of the column's data, so unlike the view of getText() it remains
// usable after the next fetch. A null keeps the column's type.
Value FirebirdStatement::value(std::size_t col) {
    const Column& c = column(col);
    DataType type = m_columnInfo[col].type;
    if (*c.indicator < 0)
        return Value::null(type);
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        if (c.octets)
            return Value::blob(std::string(rawText(c)));
        return Value::text(std::string(getText(col)), type);
    case SQL_BLOB:
        return type == DataType::Memo ? Value::memo(std::string(getText(col)))
                                      : Value::blob(std::string(getText(col)));
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Must agree with describeColumns(), which announces scaled integers as Float.
        if (c.scale < 0)
            return Value(getFloat(col));
        return Value::integer(scaledInteger(c), type);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Value(getFloat(col));
    case SQL_BOOLEAN:
        return Value(getInt(col) != 0);
    case SQL_TYPE_DATE: {
        ISC_DATE v = 0;
        std::memcpy(&v, c.data, sizeof v);
        return Value(toDate(v));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v{};
        std::memcpy(&v, c.data, sizeof v);
        return Value(
            DateTime{toDate(v.timestamp_date).days * DateTime::kMicrosPerDay + toMicros(v.timestamp_time)});
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v = 0;
        std::memcpy(&v, c.data, sizeof v);
        return Value(Time{toMicros(v)});
    }
    default:
        return Value::null(type);
    }
}

} // namespace vendaria
