/*
 * Builds a table description by taking over the columns and constraints and copying the names. It
 * also holds the default kind casts of TableConstraint, which throw: each concrete constraint
 * overrides just the cast for its own kind, so a request for the other kind ends here.
 */
#include "SQLEngine/DSIExt/TableSpecification.h"

#include "SQLEngine/Core/SESqlEngineException.h"

#include <utility>

namespace Talvo
{
namespace SQLEngine
{
TableSpecification::TableSpecification(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                                       const Support::talvo_wstring& in_name,
                                       Support::AutoVector<TableConstraint>& io_constraints,
                                       Support::AutoPtr<DSI::IColumns> in_columns)
    : m_columns(std::move(in_columns)), m_constraints(std::move(io_constraints))
{
    m_catalog = in_catalog;
    m_schema = in_schema;
    m_name = in_name;
}

PrimaryKeyConstraint* TableConstraint::GetAsPrimaryKeyConstraint()
{
    SE_THROW_INVALID_OPR("GetAsPrimaryKeyConstraint");
}

UniqueConstraint* TableConstraint::GetAsUniqueConstraint()
{
    SE_THROW_INVALID_OPR("GetAsUniqueConstraint");
}
}
}
