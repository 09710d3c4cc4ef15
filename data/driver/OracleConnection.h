#pragma once
// The Oracle driver: reached through the OCI client library when it is installed. Only
// loading the library is implemented; on a machine without it open() says so.

#include "data/driver/Driver.h"

namespace vendaria {

class OracleConnection : public DriverConnection {
public:
    static constexpr const char* kDefaultLibrary = "libclntsh.so";

    void open() override;
    void close() override {}
    bool isOpen() const override { return false; }
    DriverParams& params() override { return m_params; }

    void startTransaction(IsolationLevel level) override;
    void commit() override;
    void rollback() override {}
    bool inTransaction() const override { return false; }

    std::unique_ptr<DriverStatement> prepare(std::string_view sql) override;

private:
    DriverParams m_params;
};

} // namespace vendaria
