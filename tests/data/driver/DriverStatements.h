#pragma once
// Statements run straight on a driver connection, written the framework's way (Firebird
// dialect-1 text with named parameters) and translated for the connection's server.

#include "data/SqlTranslator.h"
#include "data/driver/Driver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vendaria::test {

using Params = std::map<std::string, Value>;
using Row = std::vector<Value>;

// Prepares and binds the statement; executes it unless told otherwise.
inline std::unique_ptr<DriverStatement> run(DriverConnection& connection, int dialect, std::string_view sql,
                                            const Params& params = {}, bool streamed = false) {
    const TranslatedSql& translated = translate(sql, dialect);
    auto statement = connection.prepare(translated.text);
    for (std::size_t i = 0; i < translated.paramNames.size(); ++i)
        statement->bind(i, params.at(translated.paramNames[i]));
    statement->setStreamed(streamed);
    statement->execute();
    return statement;
}

// The remaining rows of an open result (at most `limit`), every column as a value.
inline std::vector<Row> rowsOf(DriverStatement& statement, std::size_t limit = SIZE_MAX) {
    std::vector<Row> rows;
    while (rows.size() < limit && statement.fetch()) {
        Row row;
        for (std::size_t c = 0; c < statement.columns().size(); ++c)
            row.push_back(statement.value(c));
        rows.push_back(std::move(row));
    }
    return rows;
}

inline std::vector<Row> query(DriverConnection& connection, int dialect, std::string_view sql,
                              const Params& params = {}) {
    return rowsOf(*run(connection, dialect, sql, params));
}

} // namespace vendaria::test
