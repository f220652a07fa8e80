#include "ODBC/Statement/Statement.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <atomic>

using namespace Talvo::ODBC;

namespace
{
    std::atomic<Statement::Factory> s_factory(nullptr);
}

void Statement::SetFactory(Factory in_factory)
{
    s_factory.store(in_factory);
}

Statement* Statement::Create(Connection& in_connection)
{
    const Factory factory = s_factory.load();
    TALVO_ASSERT_MSG(nullptr != factory, "s_statementFactory");
    return factory(in_connection);
}
