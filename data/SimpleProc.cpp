#include "data/SimpleProc.h"

#include "data/SimpleDatabase.h"
#include "data/SimpleExceptions.h"

#include <algorithm>
#include <cctype>

namespace vendaria {

TSimpleProc::TSimpleProc(TSimpleDatabase* database, std::string procName)
    : TSimpleQuery(database), m_procName(std::move(procName)) {}

// The direction is set on every call, so a parameter that already existed with another direction
// becomes an input as well.
TSimpleParam& TSimpleProc::ParamByName(const std::string& name) {
    TSimpleParam& p = TSimpleQuery::ParamByName(name);
    p.SetDirection(ParamDirection::Input);
    return p;
}

// The arguments are passed by position, in list order. Outside describe mode the value parameters
// must therefore be created in the order the procedure declares them. Parameters A and B give
// ":A,:B", an empty list gives an empty string.
std::string TSimpleProc::argumentList() const {
    std::string args;
    auto add = [&](const TSimpleParam& p) {
        if (!args.empty())
            args += ",";
        args += ":" + p.Name();
    };
    if (m_describeMode) {
        for (const auto& p : m_described)
            if (p->Direction() == ParamDirection::Input || p->Direction() == ParamDirection::InputOutput)
                add(*p);
    } else {
        for (const auto& p : const_cast<TSimpleProc*>(this)->Params())
            add(*p);
    }
    return args;
}

std::string TSimpleProc::ExecStatement() const {
    std::string args = argumentList();
    switch (Database().Dialect()) {
    case dtFirebird:
        return args.empty() ? "execute procedure " + m_procName
                            : "execute procedure " + m_procName + "(" + args + ")";
    case dtPostgre:
        return "select " + m_procName + "(" + args + ")";
    default:
        throw ESimpleProcNotImplemented("Не имплементирана функция");
    }
}

std::string TSimpleProc::OpenStatement() const {
    std::string args = argumentList();
    switch (Database().Dialect()) {
    case dtFirebird:
        return args.empty() ? "select * from " + m_procName
                            : "select * from " + m_procName + "(" + args + ")";
    case dtPostgre:
        return "select * from " + m_procName + "(" + args + ")";
    default:
        throw ESimpleProcNotImplemented("Не имплементирана функция");
    }
}

TSimpleQuery* TSimpleProc::Open() {
    // Has to come before OpenStatement, which takes its argument names from m_described in this
    // mode.
    if (m_describeMode)
        DescribeParams(m_procName);
    return ExecuteWith(OpenStatement(), true, nullptr, Params().Empty() ? nullptr : &Params());
}

void TSimpleProc::ExecProc() {
    if (m_describeMode)
        DescribeParams(m_procName);
    ExecuteWith(ExecStatement(), false, nullptr, Params().Empty() ? nullptr : &Params());
}

void TSimpleProc::DescribeParams(const std::string& name) {
    if (Database().Dialect() != dtFirebird && Database().Dialect() != dtPostgre)
        throw ESimpleProcNotImplemented("Не имплементирана функция");
    m_procName = name;
    m_describeMode = true;
    m_described.Clear();
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    // The catalogue is read through a separate query object so that this one's parameters
    // stay as they are.
    TSimpleQuery catalogue(&Database());
    if (Database().Dialect() == dtFirebird) {
        catalogue.ParamByName("PNAME").SetAsString(upper);
        catalogue.Execute("select trim(rdb$parameter_name) as PNAME_, rdb$parameter_type as PTYPE "
                          "from rdb$procedure_parameters where rdb$procedure_name = :PNAME "
                          "order by rdb$parameter_type, rdb$parameter_number",
                          true);
        for (; !catalogue.Eof(); catalogue.Next()) {
            TSimpleParam& p = m_described.Add(catalogue.Fields(0).AsString());
            p.SetDirection(catalogue.Fields(1).AsInteger() == 0 ? ParamDirection::Input
                                                                : ParamDirection::Output);
        }
    } else {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        catalogue.ParamByName("PNAME").SetAsString(lower);
        catalogue.Execute("select p.parameter_name, p.parameter_mode from information_schema.parameters p "
                          "join information_schema.routines r on r.specific_name = p.specific_name "
                          "where r.routine_name = :PNAME order by p.ordinal_position",
                          true);
        for (; !catalogue.Eof(); catalogue.Next()) {
            std::string mode = catalogue.Fields(1).AsString();
            TSimpleParam& p = m_described.Add(catalogue.Fields(0).AsString());
            p.SetDirection(mode == "IN"      ? ParamDirection::Input
                           : mode == "INOUT" ? ParamDirection::InputOutput
                                             : ParamDirection::Output);
        }
    }
    catalogue.Close();
}

} // namespace vendaria
