#pragma once
// What the DML statements' tests build on: an executor context with its cancel flag, a table
// double behind a table scan, the table's columns and a memory manager without consumers.

#include "DmlTableDouble.h"
#include "ETreeTestNodes.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Relational/ETTable.h"
#include "Support/Exceptions/ErrorException.h"

#include <functional>
#include <string>

namespace ETreeTest
{
    struct DmlStatementFixture : ExecutorContextFixture
    {
        /// in_columnCount character columns, each with its own type description.
        Support::AutoPtr<DSI::DSIResultSetColumns> MakeColumns(size_t in_columnCount)
        {
            Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
            for (size_t column = 0; column < in_columnCount; ++column)
            {
                columns->AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                    m_statement.m_engineConnection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_VARCHAR),
                    Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
            }
            return columns;
        }

        /// A scan of a new table double, which m_table then points at.
        Support::AutoPtr<ETTable> MakeTable(size_t in_columnCount, std::vector<TextRow> in_rows = {})
        {
            m_table = new DmlTableDouble(in_columnCount, std::move(in_rows));
            return Support::AutoPtr<ETTable>(new ETTable(Support::SharedPtr<DSIExtResultSet>(m_table), false));
        }

        Support::AutoPtr<ETMemoryManager> MakeMemoryManager()
        {
            return Support::AutoPtr<ETMemoryManager>(new ETMemoryManager(
                m_executorContext,
                Support::AutoPtr<MemScopeManager>(new MemScopeManager({}, Support::AutoVector<MemScopeManager>()))));
        }

        /// "key row column" of the error in_call throws, or "no error".
        static std::string ErrorWithPlace(const std::function<void()>& in_call)
        {
            try
            {
                in_call();
            }
            catch (const Support::ErrorException& e)
            {
                return e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8) + " " + std::to_string(e.GetRowNumber()) +
                       " " + std::to_string(e.GetColumnNumber());
            }
            return "no error";
        }

        DmlTableDouble* m_table = nullptr; // owned by the scan
    };
}
