/*
 * Builds procedure doubles whose parameter list and results are fixed at construction, so Execute
 * has nothing to do. The constructor turns Declared entries into metadata it owns plus a list of
 * raw pointers for GetParameters, and turns ResultKind entries into the DSIResults that
 * DoGetResults hands out. Both getters lend pointers or answer null, so the procedure must outlive
 * whoever reads them.
 */
#pragma once
// Procedures of the tests' own: a declaration of their choosing and results with rows or a row
// count.

#include "RelationalTestSupport.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/DSIExt/DSIExtSimpleResultSet.h"

#include <memory>
#include <vector>

namespace RelationalTest
{
    /// One declared parameter: its ODBC type, its number, whether it has a default.
    struct Declared
    {
        talvo_int16 type;
        talvo_uint16 number;
        bool hasDefault = false;
        talvo_int16 sqlType = SQL_INTEGER; // 0: no type
    };

    /// A result with the columns x INTEGER and y VARCHAR.
    class ProcedureRows : public DSIExtSimpleResultSet
    {
    public:
        ProcedureRows() : m_columns(new DSI::DSIResultSetColumns(true))
        {
            for (const char* name : {"x", "y"})
            {
                // Made anew for each column, because the column takes the metadata over by move.
                AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
                metadata->m_name = talvo_wstring(name);
                // The first letter of the name picks the type: "x" becomes INTEGER, and "y" falls
                // to the other branch and becomes VARCHAR.
                m_columns->AddColumn(new DSI::DSIResultSetColumn(
                    Types().CreateNewSqlTypeMetadata(('x' == *name) ? SQL_INTEGER : SQL_VARCHAR), std::move(metadata)));
            }
        }

        bool HasRowCount() override { return false; }
        DSI::IColumns* GetSelectColumns() override { return m_columns.Get(); }
        void GetCatalogName(talvo_wstring&) override {}
        void GetSchemaName(talvo_wstring&) override {}
        void GetTableName(talvo_wstring&) override {}
        talvo_uint32 GetBookmarkSize() override { return 0; }

    protected:
        void DoCloseCursor() override {}
        void MoveToBeforeFirstRow() override {}
        // The cursor ends at once, so the result describes two columns but yields no data.
        bool MoveToNextRow() override { return false; }

    private:
        AutoPtr<DSI::DSIResultSetColumns> m_columns;
    };

    /// Kinds of result a procedure gives.
    enum ResultKind
    {
        ROWS,
        ROW_COUNT
    };

    /// A procedure named "p" with the given declaration (none: GetParameters answers null) and
    /// results (none given: the base's one row count).
    class DeclaredProcedure : public DSIExtProcedure
    {
    public:
        DeclaredProcedure(const std::vector<Declared>* in_declared, std::vector<ResultKind> in_results, bool in_ownResults)
            : DSIExtProcedure(talvo_wstring("c"), talvo_wstring("s"), talvo_wstring("p"))
        {
            // Null and empty differ: null leaves m_listed null, while an empty vector makes an
            // empty list.
            if (nullptr != in_declared)
            {
                m_listed.reset(new std::vector<DSIExtParameterMetadata*>());
                for (const Declared& d : *in_declared)
                {
                    m_declared.emplace_back(new DSIExtParameterMetadata(
                        d.type, d.number,
                        (0 == d.sqlType) ? AutoPtr<Support::SqlTypeMetadata>() : Types().CreateNewSqlTypeMetadata(d.sqlType),
                        d.hasDefault));
                    // The raw pointer stays good when m_declared grows, since only the unique_ptrs
                    // move and not the metadata they own.
                    m_listed->push_back(m_declared.back().get());
                }
            }
            // With false, in_results is ignored and DoGetResults answers null. With true and an
            // empty vector it answers a DSIResults to which nothing was added.
            if (in_ownResults)
            {
                m_own.reset(new DSI::DSIResults());
                for (ResultKind kind : in_results)
                {
                    // The cast gives both branches a common type, as the two result classes are
                    // otherwise unrelated pointers to the conditional operator.
                    m_own->AddResult((ROWS == kind) ? static_cast<DSI::IResult*>(new ProcedureRows())
                                                    : new DSI::DSISimpleRowCountResult(1));
                }
            }
        }

        void Execute(std::vector<DSIExtParameterValue>*) override {}

        const std::vector<DSIExtParameterMetadata*>* GetParameters() override { return m_listed.get(); }

        std::unique_ptr<DSI::DSIResults> m_own;

    protected:
        DSI::IResults* DoGetResults() override { return m_own.get(); }

    private:
        std::vector<std::unique_ptr<DSIExtParameterMetadata>> m_declared;
        std::unique_ptr<std::vector<DSIExtParameterMetadata*>> m_listed;
    };
}
