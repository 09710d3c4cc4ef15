#pragma once
// TSimpleProc: a stored procedure called in the dialect's way, with the value parameters
// (or, in describe mode, the parameters read from the server) as its arguments.

#include "data/SimpleQuery.h"

namespace vendaria {

class TSimpleProc : public TSimpleQuery {
public:
    TSimpleProc(TSimpleDatabase* database, std::string procName);

    // Every parameter it creates is an input parameter.
    TSimpleParam& ParamByName(const std::string& name) override;
    // Select from the procedure, opened.
    virtual TSimpleQuery* Open();
    // Executes the procedure without a result.
    virtual void ExecProc();

    // Reads the procedure's parameters from the server and switches to describe mode.
    void DescribeParams(const std::string& name);
    void SetProcName(const std::string& name) { m_procName = name; }
    const std::string& ProcName() const { return m_procName; }
    TSimpleParams& DescribedParams() { return m_described; }

    // The statements as they would be generated now.
    std::string ExecStatement() const;
    std::string OpenStatement() const;

private:
    std::string argumentList() const;

    TSimpleParams m_described;
    std::string m_procName;
    bool m_describeMode = false;
};

} // namespace vendaria
