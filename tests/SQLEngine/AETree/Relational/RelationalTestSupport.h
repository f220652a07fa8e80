/*
 * Gives relational-node tests a small world to build trees in: tables and values described by
 * plain names and SQL types, and an engine whose custom behavior provider installs a recording
 * generator. RelationalNodeTest ties these together, owning the statement, engine and context and
 * handing out scopes and the generator. Value doubles get their metadata through one shared
 * Describe template, and ColumnTableBase is built from those values. Raised, ColumnNames and
 * ColumnTypes then reduce outcomes to strings and numbers that compare easily.
 */
#pragma once
// For the relational-node tests: a named table whose columns have names and SQL types of the
// test's choosing, value doubles with and without an operand, a data engine whose pivot column
// generator records what it is asked, and the error a call raises as text.

#include "../AETreeTestNodes.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEPivotColumn.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtPivotColumnGenerator.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/Parser/PSParseNode.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace RelationalTest
{
    using namespace AETreeTest;
    using Support::talvo_wstring;

    // A null pointer stands for no name and gives an empty string.
    inline talvo_wstring WideText(const char* in_text)
    {
        return (nullptr == in_text) ? talvo_wstring() : talvo_wstring(in_text);
    }

    /// A value with a type, a name and a length, optionally over one operand (an aggregate over
    /// its argument, say).
    class TypedValueBase : public AEUnaryExprT<AEValueExpr, AEValueExpr, SharedPtr<AEValueExpr>>
    {
    public:
        TypedValueBase(talvo_int16 in_sqlType, const char* in_name, SharedPtr<AEValueExpr> in_operand)
            : AEUnaryExprT(std::move(in_operand))
        {
            // Picks the static three-argument template, which calls back into the two-argument
            // Describe below.
            Describe(*this, in_sqlType, in_name);
        }
        // Does not describe the node again: what the copy knows of its type and name comes from
        // the base's copy constructor.
        TypedValueBase(const TypedValueBase& in_other) : AEUnaryExprT(in_other) {}

        // A template because TypedValueBase and LeafValueBase derive from different node classes.
        // It builds the type and column metadata and passes them to the node's own public
        // Describe, which forwards to SetColumnMetadata.
        template <typename NodeT>
        static void Describe(NodeT& io_node, talvo_int16 in_sqlType, const char* in_name)
        {
            AutoPtr<DSI::DSIColumnMetadata> column(new DSI::DSIColumnMetadata());
            column->m_name = WideText(in_name);
            column->m_label = WideText(in_name);
            // Set even for a null name, so such a column has an empty name but is not marked as
            // unnamed.
            column->m_unnamed = false;
            io_node.Describe(Types().CreateNewSqlTypeMetadata(in_sqlType), std::move(column));
        }

        void Describe(AutoPtr<Support::SqlTypeMetadata> in_type, AutoPtr<DSI::DSIColumnMetadata> in_column)
        {
            SetColumnMetadata(std::move(in_type), std::move(in_column));
        }
    };
    typedef Counted<TypedValueBase, AE_NT_VX_AGGR_FN> Aggregate;

    class LeafValueBase : public AETerminalExprT<AEValueExpr>
    {
    public:
        LeafValueBase(talvo_int16 in_sqlType, const char* in_name, talvo_uint64 in_length = 0)
        {
            TypedValueBase::Describe(*this, in_sqlType, in_name);
            // Zero means that the type keeps the length it was created with. The length must be
            // set after Describe, because GetMetadata hands back the metadata that Describe
            // installed.
            if (0 < in_length)
            {
                GetMetadata()->SetLength(in_length);
            }
        }
        LeafValueBase(const LeafValueBase& in_other) : AETerminalExprT(in_other) {}

        void Describe(AutoPtr<Support::SqlTypeMetadata> in_type, AutoPtr<DSI::DSIColumnMetadata> in_column)
        {
            SetColumnMetadata(std::move(in_type), std::move(in_column));
        }
    };
    typedef Counted<LeafValueBase, AE_NT_VX_NATIVE> LeafValue;

    /// One column of a named table.
    struct ColumnSpec
    {
        // Only a borrowed pointer, so the text must last until the table is built; string literals
        // do.
        const char* name;
        talvo_int16 sqlType;
        talvo_uint64 length = 0;
    };

    /// A base table with columns of its own: a copy copies them, so a source's columns die with
    /// the source.
    class ColumnTableBase : public AETerminalExprT<AENamedRelationalExpr>
    {
    public:
        ColumnTableBase(const char* in_table, const std::vector<ColumnSpec>& in_columns) : m_table(WideText(in_table))
        {
            for (const ColumnSpec& spec : in_columns)
            {
                m_columns.emplace_back(new LeafValue(spec.sqlType, spec.name, spec.length));
            }
        }

        // Clones each column instead of sharing it. A reference that still reads the source's
        // columns then fails once the source is destroyed, instead of going unnoticed.
        ColumnTableBase(const ColumnTableBase& in_other) : AETerminalExprT(in_other), m_table(in_other.m_table)
        {
            for (const SharedPtr<AEValueExpr>& column : in_other.m_columns)
            {
                m_columns.emplace_back(column->Clone());
            }
            // Comes last, when m_columns already holds the clones, so that a base column looked up
            // from here on is the copy's own.
            RebaseRenamedColumnsAfterClone();
        }

        talvo_uint16 GetColumnCount() const override { return static_cast<talvo_uint16>(m_columns.size()); }

        void SetDataNeeded(talvo_uint16, bool) override {}

        // Catalog and schema are left empty, so the table is known by its table name alone.
        void GetCatalogName(talvo_wstring& out_catalogName) override { out_catalogName = talvo_wstring::Empty(); }

        void GetSchemaName(talvo_wstring& out_schemaName) override { out_schemaName = talvo_wstring::Empty(); }

        void GetTableName(talvo_wstring& out_tableName) override { out_tableName = m_table; }

        // An index past the end throws std::out_of_range. The pointer is lent, and the table keeps
        // ownership.
        DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) override { return m_columns.at(in_index).Get(); }

        talvo_wstring m_table;
        std::vector<SharedPtr<AEValueExpr>> m_columns;
    };
    typedef Counted<ColumnTableBase, AE_NT_RX_TABLE> ColumnTable;

    /// A reference to column in_index of in_table, as the builder resolves one.
    inline SharedPtr<AEValueExpr> ColumnOf(AENamedRelationalExpr& in_table, talvo_uint16 in_index)
    {
        // The reference is made with the table's address, so the table must stay where it is.
        // Handing it to a parent node by Detach keeps the address; replacing it by a clone does
        // not.
        return SharedPtr<AEValueExpr>(new AEColumn(&in_table, in_index));
    }

    /// The IN items of a parsed PIVOT, in written order, which the node is built from.
    inline void CollectPivotColumns(PSParseNode* in_node, std::vector<PSParseNode*>& out_items)
    {
        // Ends the recursion at absent children and at leaves, because only parent nodes have a
        // non-terminal type and children to look at.
        if ((nullptr == in_node) || (PS_DT_PARENT != in_node->GetDataType()))
        {
            return;
        }
        if (PS_NT_PIVOT_COLUMN == in_node->GetNonTerminalType())
        {
            // Appends without clearing first, so a caller that reuses the vector must empty it.
            // The pointers belong to the parse tree and die with it. Returning here keeps the
            // search from going inside an item.
            out_items.push_back(in_node);
            return;
        }
        // Goes depth first and left to right, which is what gives the written order: for IN ('a',
        // 'b') the item of 'a' is appended before that of 'b'.
        for (size_t i = 0; i < in_node->GetChildCount(); ++i)
        {
            CollectPivotColumns(in_node->GetChild(i), out_items);
        }
    }

    /// What the pivot column generator was asked: the aggregate alias, the item's alias and the
    /// texts of the value nodes, joined by "|".
    class RecordingGenerator : public DSIExtPivotColumnGenerator
    {
    public:
        talvo_wstring GenerateColumnName(const talvo_wstring& in_aggregateAlias, const AEPivotColumn& in_pivotColumn,
                                         std::vector<PSParseNode*>& in_values) override
        {
            // Empty aliases keep their place between the bars: aggregate alias s, no item alias
            // and one value text v give "s||v".
            std::string call = TextOf(in_aggregateAlias) + "|" + TextOf(in_pivotColumn.GetName());
            for (PSParseNode* value : in_values)
            {
                call += "|" + TextOf(value->ToString());
            }
            // Recorded before the base class is called, so the question is on file even if the
            // base throws. The returned name is the base's own.
            m_calls.push_back(call);
            return DSIExtPivotColumnGenerator::GenerateColumnName(in_aggregateAlias, in_pivotColumn, in_values);
        }

        std::vector<std::string> m_calls;
    };

    class TestProvider : public DSIExtCustomBehaviorProvider
    {
    public:
        // Attach hands ownership to the provider. Generator() in the fixture relies on the object
        // being a RecordingGenerator.
        void InitializePivotColumnGenerator() override { m_pivotColumnGenerator.Attach(new RecordingGenerator()); }
    };

    class TestEngine : public TalvoTest::MemoryEngine
    {
    public:
        using MemoryEngine::MemoryEngine;

        // This override is what brings the recording generator into the engine that the fixture
        // uses.
        AutoPtr<DSIExtCustomBehaviorProvider> CreateCustomBehaviorProvider() override
        {
            return AutoPtr<DSIExtCustomBehaviorProvider>(new TestProvider());
        }
    };

    /// The key and parameters of the SQL error in_call raised, or the programming error's kind;
    /// "" when it passed.
    inline std::string Raised(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SESqlErrorException& e)
        {
            // A key K with the parameters p and q becomes "K p q", in message order.
            std::string text = TextOf(e.GetMessageKeyOrText());
            for (const Support::LocalizableString& param : e.GetMessageParams())
            {
                text += " " + TextOf(param.GetText());
            }
            return text;
        }
        catch (const SELogicErrorException&)
        {
            return "LogicError";
        }
        catch (const AEInvalidAetException&)
        {
            return "InvalidAET";
        }
        catch (const SEInvalidArgumentException&)
        {
            return "InvalidArgument";
        }
        catch (const SEInvalidOperationException&)
        {
            return "InvalidOperation";
        }
        catch (const std::runtime_error& e)
        {
            // This broad handler stands last, since handlers are tried in order and it could
            // otherwise take an exception that a narrower one names. An assertion is reduced to
            // one word so that tests need not repeat its details; another runtime_error keeps its
            // full text.
            const std::string text = e.what();
            return (0 == text.rfind("Assertion Failed", 0)) ? "Assertion" : text;
        }
        return "";
    }

    class RelationalNodeTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { TalvoTest::InstallEngineTypes(); }

        static void TearDownTestSuite() { Support::Platform::UninitializePlatform(); }

        RecordingGenerator& Generator()
        {
            // The unchecked cast holds because TestProvider installs exactly this type. The
            // generator belongs to the provider, so the reference must not outlive the fixture.
            return *static_cast<RecordingGenerator*>(m_context->GetCustomBehaviorProvider()->GetPivotColumnGenerator());
        }

        // Makes a new scope at each call, so nodes meant to share one must be given the same
        // pointer. The scope is built on m_engine and must not outlive it.
        SharedPtr<AEQueryScope> Scope() { return SharedPtr<AEQueryScope>(new AEQueryScope(&m_engine)); }

        // The order of these three members matters: the engine is built with the statement's
        // address and the context is fetched from the engine. Destruction runs the other way
        // round.
        TalvoTest::EngineTestStatement m_statement;
        TestEngine m_engine{&m_statement};
        SharedPtr<DSIExtDataEngineContext> m_context = m_engine.GetContext();
    };

    // Reads the names through the relation's public column interface, in column order, so a whole
    // layout can be checked in one comparison.
    inline std::vector<std::string> ColumnNames(AERelationalExpr& in_relation)
    {
        std::vector<std::string> names;
        for (talvo_uint16 i = 0; i < in_relation.GetColumnCount(); ++i)
        {
            names.push_back(NameOf(in_relation.GetColumn(i)));
        }
        return names;
    }

    inline std::vector<talvo_int16> ColumnTypes(AERelationalExpr& in_relation)
    {
        std::vector<talvo_int16> types;
        for (talvo_uint16 i = 0; i < in_relation.GetColumnCount(); ++i)
        {
            // Each column must exist and have metadata, as both are dereferenced without a test.
            types.push_back(in_relation.GetColumn(i)->GetMetadata()->GetSqlType());
        }
        return types;
    }
}
