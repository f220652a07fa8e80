/*
 * Supplies tables, relations and a coercion handler that keep simple state a test can read, and
 * helpers that turn what a call throws into a string, a list or a bool. The node doubles are
 * written as plain bases with copy constructors and are used through their Counted typedefs. A
 * test runs the code under test on them, then reads tallies such as m_lookups and m_calls, or
 * wraps the call in KeyOf, ParamsOf or FailsAssertion. Fixtures that need SQL type metadata derive
 * from WithTypeSingletons.
 */
#pragma once
// Doubles for the relational-node tests: tables that know their column names, a relation that
// only counts columns, and a coercion handler that counts the questions it is asked.

#include "SQLEngine/AETree/AETreeTestNodes.h"

#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"
#include "SQLEngine/Core/SESortSpec.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace RelationalTest
{
    using namespace AETreeTest;
    typedef AutoPtr<AERelationalExpr> Relation;
    typedef std::vector<std::string> Names;

    /// A table of INTEGER columns with names, found by FindQColumn under its own name or none.
    class NamedTableBase : public TableBase
    {
    public:
        // Makes one INTEGER column per name, which keeps column numbers and positions in
        // m_columnNames the same.
        NamedTableBase(const char* in_table, const std::vector<std::string>& in_columns)
            : TableBase(Cols(in_columns.size(), SQL_INTEGER)), m_table(in_table), m_columnNames(in_columns)
        {
        }
        // The lookup tally is left out on purpose of the list: a copy starts again at 0.
        NamedTableBase(const NamedTableBase& in_other)
            : TableBase(in_other), m_table(in_other.m_table), m_columnNames(in_other.m_columnNames)
        {
        }

        // Compares names exactly, case included, and ignores both flags. For a table "t" with
        // columns a and b, the names t.b and b both give column 1, while u.b gives false and
        // leaves out_info untouched. Of duplicate names the first one wins.
        bool FindQColumn(const AEQColumnName& in_name, bool, bool, AEColumnInfo& out_info) override
        {
            ++m_lookups;
            const std::string table = in_name.m_table.m_name.GetAsAnsiString(Support::ENC_UTF8);
            // An unqualified name has an empty table part and so passes for whichever table is
            // asked.
            if (!table.empty() && (table != m_table))
            {
                return false;
            }
            const std::string column = in_name.m_column.m_name.GetAsAnsiString(Support::ENC_UTF8);
            for (size_t i = 0; i < m_columnNames.size(); ++i)
            {
                if (m_columnNames[i] == column)
                {
                    // Only the address tells the tables apart here.
                    out_info.SetNamedRelationalExpr(reinterpret_cast<AENamedRelationalExpr*>(this));
                    out_info.SetColumnNumberInNamedRelationalExpr(static_cast<talvo_uint16>(i));
                    return true;
                }
            }
            return false;
        }

        std::string m_table;
        std::vector<std::string> m_columnNames;
        // Counts each call of FindQColumn, misses and foreign table names included.
        int m_lookups = 0;
    };
    typedef Counted<NamedTableBase, AE_NT_RX_TABLE> NamedTable;

    /// A relation that claims a column count and holds no columns.
    class WideBase : public AETerminalExprT<AERelationalExpr>
    {
    public:
        // The count is only a number, so a test can reach column counts up to 65535 without
        // building columns. Code that goes on to fetch a column gets null.
        explicit WideBase(talvo_uint16 in_count) : m_count(in_count) {}
        WideBase(const WideBase& in_other) : AETerminalExprT(in_other), m_count(in_other.m_count) {}
        talvo_uint16 GetColumnCount() const override { return m_count; }
        DSI::IColumn* GetColumn(talvo_uint16) override { return nullptr; }
        void SetDataNeeded(talvo_uint16, bool) override {}
        talvo_uint16 m_count;
    };
    typedef Counted<WideBase, AE_NT_RX_TABLE> Wide;

    inline Relation MakeTable(const Cols& in_types)
    {
        return Relation(new Table(in_types));
    }

    // Shorthand for tests that care only about the width: MakeTable(3) gives three INTEGER
    // columns.
    inline Relation MakeTable(size_t in_columns)
    {
        return MakeTable(Cols(in_columns, SQL_INTEGER));
    }

    // The cast is unchecked, so the caller must already know that the node is a Table.
    inline Table& AsTable(AENode* in_node)
    {
        return *static_cast<Table*>(in_node);
    }

    /// Counts every question about a set operation or a comparison; answers none.
    class CountingHandler : public DSIExtCoercionHandler
    {
    public:
        TypePtr CoerceComparisonType(Type, Type) override { return Count(); }
        TypePtr CoerceUnionType(Type, Type) override { return Count(); }
        TypePtr CoerceExceptType(Type, Type) override { return Count(); }
        TypePtr CoerceIntersectType(Type, Type) override { return Count(); }
        // The metadata questions drop the empty type that Count returns and leave the metadata
        // argument as it was.
        void CoerceUnionColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override { Count(); }
        void CoerceExceptColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override { Count(); }
        void CoerceIntersectColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override { Count(); }

        // One tally for type and metadata questions alike, so a test that wants them apart must
        // read it between calls.
        int m_calls = 0;

    private:
        TypePtr Count()
        {
            ++m_calls;
            return TypePtr();
        }
    };

    /// The message key of the engine exception in_call throws; "" when it throws none.
    inline std::string KeyOf(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const Support::ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
        }
        return "";
    }

    /// The message parameters of the engine exception in_call throws.
    inline std::vector<std::string> ParamsOf(const std::function<void()>& in_call)
    {
        std::vector<std::string> params;
        try
        {
            in_call();
        }
        catch (const Support::ErrorException& e)
        {
            for (const auto& param : e.GetMessageParams())
            {
                params.push_back(param.GetText().GetAsAnsiString(Support::ENC_UTF8));
            }
        }
        return params;
    }

    /// Whether in_call fails an assertion.
    inline bool FailsAssertion(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const std::runtime_error& e)
        {
            // rfind with start position 0 can match only at the beginning, which makes this a
            // prefix test. A runtime_error with another text gives false.
            return 0 == std::string(e.what()).rfind("Assertion Failed", 0);
        }
        return false;
    }

    /// Set operations work out their columns through the type singletons.
    class WithTypeSingletons : public ::testing::Test
    {
    protected:
        // Runs once for the whole suite, and TearDownTestSuite deletes the two instances in the
        // reverse order.
        static void SetUpTestSuite()
        {
            Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Support::SqlDataTypeUtilities());
            Support::SqlTypeMetadataFactorySingleton::SetInstance(
                new Support::SqlTypeMetadataFactory(Support::ENC_UTF8, Support::ENC_UTF16_LE));
        }

        static void TearDownTestSuite()
        {
            Support::SqlTypeMetadataFactorySingleton::DeleteInstance();
            Support::SqlDataTypeUtilitiesSingleton::DeleteInstance();
        }
    };

    // Takes the keys by value and moves them, so a test can pass a braced list directly.
    inline AutoPtr<std::vector<SESortSpec>> Keys(std::vector<SESortSpec> in_keys)
    {
        return AutoPtr<std::vector<SESortSpec>>(new std::vector<SESortSpec>(std::move(in_keys)));
    }
}
