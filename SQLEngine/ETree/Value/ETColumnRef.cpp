/*
 * Stands for one column, by position, of a relational operator it points to without owning. It
 * keeps no value: RetrieveData and MarkCell pass the column number to that operator, so what is
 * read depends on the operator's current row. Rebind can switch operator and number later, and
 * GetLogString then describes the new column.
 */
#include "SQLEngine/ETree/Value/ETColumnRef.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

ETColumnRef::ETColumnRef(ETRelationalExpr* in_relation, talvo_uint16 in_columnNumber, bool in_isOuterRef)
    : m_relationalExpr(in_relation), m_columnNumber(in_columnNumber), m_isOuterRef(in_isOuterRef)
{
    if (nullptr == m_relationalExpr)
    {
        SE_THROW_INVALID_ARG();
    }
}

void ETColumnRef::Rebind(ETRelationalExpr* in_relation, talvo_uint16 in_columnNumber)
{
    // Checked before either field changes, so a refused call leaves the old binding whole. A
    // rebind does not touch m_isOuterRef.
    if (nullptr == in_relation)
    {
        SE_THROW_INVALID_ARG();
    }
    m_relationalExpr = in_relation;
    m_columnNumber = in_columnNumber;
}

void ETColumnRef::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitColumnRef(this);
}

ETNode* ETColumnRef::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}

talvo_wstring ETColumnRef::GetLogString() const
{
    const DSI::IColumn* column = m_relationalExpr->GetColumn(m_columnNumber);
    TALVO_ASSERT(column);
    talvo_wstring text(L"ETColumnRef: ");
    if (column->IsUnnamed())
    {
        return text + m_relationalExpr->GetLogString() + talvo_wstring(L" - column #") +
               talvo_wstring(std::to_string(m_columnNumber));
    }
    talvo_wstring catalog;
    talvo_wstring schema;
    talvo_wstring table;
    talvo_wstring name;
    column->GetCatalogName(catalog);
    column->GetSchemaName(schema);
    column->GetTableName(table);
    column->GetName(name);
    for (const talvo_wstring* qualifier : {&catalog, &schema, &table})
    {
        // Missing parts drop out together with their dot: schema s, table t and column c without a
        // catalog give "ETColumnRef: s.t.c".
        if (!qualifier->IsNull() && (0 != qualifier->GetLength()))
        {
            text += *qualifier + talvo_wstring(L".");
        }
    }
    return text + name;
}

bool ETColumnRef::RetrieveData(Support::DataRequest& io_request)
{
    return m_relationalExpr->RetrieveData(m_columnNumber, io_request);
}

bool ETColumnRef::MarkCell()
{
    return m_relationalExpr->MarkCell(m_columnNumber);
}
}
}
