// The semantic checks and the tree utilities: aggregates by clause and owning scope, grouping
// classification, ORDER BY keys, predicate and set-operation operands, catalog and schema
// defaulting, the read-only check, qualified names, name uniqueness and type precedence.

#include "SQLEngine/AETree/ParameterTestSupport.h"
#include "AETreeTestNodes.h"

#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/TypedLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParser.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AETreeTest
{
namespace
{
    using Support::talvo_wstring;

    // The error type a call raised, 0 when it passed; -1 for any other exception.
    int ErrorOf(const std::function<void()>& in_call)
    {
        // The exception carries a message key and not its error number, so the number is found by
        // search: a row is built for type 0, 1, 2 and so on, and the first row whose key equals
        // the exception's gives the result. The search ends at 199, so a type numbered 200 or
        // higher would come back as -1.
        try
        {
            in_call();
            return 0;
        }
        catch (const SESqlErrorException& e)
        {
            for (int type = 0; type < 200; ++type)
            {
                bool known = true;
                try
                {
                    SESqlError row(static_cast<SESqlErrorType>(type));
                    if (e.GetMessageKeyOrText() == row.GetMsgKey())
                    {
                        return type;
                    }
                }
                catch (...)
                {
                    // A number that has no row may throw from the constructor. That must not end
                    // the search, so the loop goes on with the next number.
                    known = false;
                }
                (void)known;
            }
            // A SQL error was raised but no row has its key. It must not come back as 0, which the
            // callers read as acceptance.
            return -1;
        }
        catch (...)
        {
            return -1;
        }
    }

    std::string FirstParam(const std::function<void()>& in_call)
    {
        // The call runs for its exception alone. The result is empty both when the call passes and
        // when the error has no parameters, so the tests check the error type separately. An
        // exception that is not a SESqlErrorException leaves this helper and fails the test.
        try
        {
            in_call();
        }
        catch (const SESqlErrorException& e)
        {
            return e.GetMessageParams().empty() ? "" : e.GetMessageParams()[0].GetText().GetAsAnsiString(Support::ENC_UTF8);
        }
        return "";
    }

    // Every check reads type families from the singleton.
    class AEChecksTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // The singleton is shared by the whole process, so an instance that is already set is
            // kept. Nothing here takes it down again, and suites that run later see the same one.
            if (!Support::SqlDataTypeUtilitiesSingleton::HasInstance())
            {
                Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Support::SqlDataTypeUtilities());
            }
        }
    };

    typedef SharedPtr<AEValueExpr> Shared;

    // An aggregate over one argument, and a sum of two values.
    class AggregateBase : public AEUnaryExprT<AEValueExpr, AEValueExpr, Shared>
    {
    public:
        explicit AggregateBase(Shared in_argument) : AEUnaryExprT(std::move(in_argument)) {}
        AggregateBase(const AggregateBase& in_other) : AEUnaryExprT(in_other) {}
    };
    typedef Counted<AggregateBase, AE_NT_VX_AGGR_FN> Sum;

    class AddBase : public AEBinaryExprT<AEValueExpr, AEValueExpr, AEValueExpr, Shared, Shared>
    {
    public:
        AddBase(Shared in_left, Shared in_right) : AEBinaryExprT(std::move(in_left), std::move(in_right)) {}
        AddBase(const AddBase& in_other) : AEBinaryExprT(in_other) {}
    };
    typedef Counted<AddBase, AE_NT_VX_ADD> Add;

    // COUNT(*) has no argument and so refers to no column. There is no scope to derive an owner
    // from, which is why the accepted row using it expects a null owner.
    class CountStarBase : public AETerminalExprT<AEValueExpr>
    {
    };
    typedef Counted<CountStarBase, AE_NT_VX_COUNTSTAR> CountStar;

    // A column of table t, with the metadata a column reference reads from it.
    class ChecksColumnValue : public AETerminalExprT<AEValueExpr>
    {
    public:
        ChecksColumnValue(AutoPtr<Support::SqlTypeMetadata> in_type, AutoPtr<DSI::DSIColumnMetadata> in_column)
        {
            SetColumnMetadata(std::move(in_type), std::move(in_column));
        }
        ChecksColumnValue(const ChecksColumnValue& in_other) : AETerminalExprT(in_other) {}
        void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }
        ChecksColumnValue* Clone() const override { return new ChecksColumnValue(*this); }
        AENodeType GetNodeType() const override { return AE_NT_VX_NATIVE; }
        talvo_wstring GetLogString() const override { return talvo_wstring(L"ChecksColumnValue"); }
    };

    // Table t, whose columns are the ones Column makes; it lives as long as the process, so every
    // column reference of these tests has a live relation.
    class ChecksTable : public AETerminalExprT<AENamedRelationalExpr>
    {
    public:
        ChecksTable() {}
        // The copy holds the same column objects as its source, because only the shared pointers
        // are copied.
        ChecksTable(const ChecksTable& in_other) : AETerminalExprT(in_other), m_columns(in_other.m_columns) {}
        void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }
        ChecksTable* Clone() const override { return new ChecksTable(*this); }
        AENodeType GetNodeType() const override { return AE_NT_RX_TABLE; }
        talvo_wstring GetLogString() const override { return talvo_wstring(L"ChecksTable"); }
        talvo_uint16 GetColumnCount() const override { return static_cast<talvo_uint16>(m_columns.size()); }
        void SetDataNeeded(talvo_uint16, bool) override {}
        void GetCatalogName(talvo_wstring& out_name) override { out_name = talvo_wstring::Empty(); }
        void GetSchemaName(talvo_wstring& out_name) override { out_name = talvo_wstring::Empty(); }
        // With the empty catalog and schema names above, this is the "t" in the qualified names
        // the tests expect, such as "t.a".
        void GetTableName(talvo_wstring& out_name) override { out_name = talvo_wstring("t"); }
        // The index is zero-based, and at() throws std::out_of_range for one past the end instead
        // of reading beyond the vector.
        DSI::IColumn* GetBaseColumn(talvo_uint16 in_index) override { return m_columns.at(in_index).Get(); }

        // There is one table for the process, so columns made by one test are still in it when the
        // next one runs. No test may rely on the table's column count or on a fixed index.
        static ChecksTable& Instance()
        {
            static ChecksTable table;
            return table;
        }

        // Column references find their entry by its index, so entries are appended and must not be
        // removed or reordered while a reference is in use.
        std::vector<Shared> m_columns;
    };

    // Each call appends a new column, even for a name used before: two calls with "a" give two
    // references with different indexes that both print as "t.a". The scope passed in decides
    // which query the reference belongs to, and the checks under test depend on it.
    Shared Column(const SharedPtr<AEQueryScope>& in_scope, const char* in_name, bool in_sortable = true,
                  talvo_int16 in_type = SQL_INTEGER)
    {
        AutoPtr<DSI::DSIColumnMetadata> column(new DSI::DSIColumnMetadata());
        column->m_name = talvo_wstring(in_name);
        column->m_tableName = talvo_wstring("t");
        column->m_sortable = in_sortable;
        ChecksTable& table = ChecksTable::Instance();
        // The append must come before the reference is made, since the index is taken from the new
        // size. On an empty table the first call leaves a size of 1 and refers to index 0. The
        // cast limits the table to 65536 columns per process.
        table.m_columns.emplace_back(new ChecksColumnValue(Types().CreateNewSqlTypeMetadata(in_type), std::move(column)));
        return Shared(new AEColumn(&table, static_cast<talvo_uint16>(table.m_columns.size() - 1), in_scope));
    }

    Shared Literal(PSLiteralType in_type, const char* in_text)
    {
        // The type metadata is SQL_INTEGER whatever kind of literal is asked for, even for a
        // character literal. A test that needs a literal with matching metadata can't use this
        // helper.
        return Shared(new TypedLiteral(in_type, talvo_wstring(in_text), Types().CreateNewSqlTypeMetadata(SQL_INTEGER)));
    }

    SharedPtr<AEQueryScope> Scope(AEQSClauseType in_clause)
    {
        // Scopes made here are not linked to one another. What makes one "current" and another
        // "outer" in a test is which of them is passed to the check and which one the columns were
        // made with.
        SharedPtr<AEQueryScope> scope(new AEQueryScope(nullptr));
        scope->SetCurrentClause(in_clause);
        return scope;
    }
}

TEST_F(AEChecksTest, AggregatesByClauseAndOwningScope)
{
    // Says whose column the aggregate reads: none for COUNT(*), the query being checked, or the
    // query around it.
    enum Owner
    {
        NONE,
        OWN,
        OUTER
    };
    // The clause is what the checked query is building and outerClause what the outer one is
    // building. The latter matters for OUTER rows, and the others leave it at AE_QS_NONE. For
    // example, {WHERE, OUTER, HAVING} is SUM(a) in a subquery's WHERE, where a belongs to an outer
    // query now at its HAVING. It is accepted, while the same aggregate with the outer query at
    // WHERE is refused.
    struct Case
    {
        AEQSClauseType clause;
        Owner owner;
        AEQSClauseType outerClause;
        int error;
    } cases[] = {
        {AE_QS_FROM, NONE, AE_QS_NONE, SE_ERR_AGGR_FN_IN_ON},
        {AE_QS_FROM, OWN, AE_QS_NONE, SE_ERR_AGGR_FN_IN_ON},
        {AE_QS_WHERE, NONE, AE_QS_NONE, SE_ERR_AGGR_FN_IN_WHERE},   // COUNT(*) in WHERE
        {AE_QS_WHERE, OWN, AE_QS_NONE, SE_ERR_AGGR_FN_IN_WHERE},
        {AE_QS_GROUP_BY, NONE, AE_QS_NONE, SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY},
        {AE_QS_GROUP_BY, OUTER, AE_QS_HAVING, SE_ERR_AGGR_FN_AND_SQ_IN_GROUP_BY},
        {AE_QS_HAVING, OWN, AE_QS_NONE, 0},
        {AE_QS_SELECT_LIST, OWN, AE_QS_NONE, 0},
        {AE_QS_SELECT_LIST, NONE, AE_QS_NONE, 0},
        {AE_QS_ORDER_BY, OWN, AE_QS_NONE, 0},
        // An outer query's column: accepted while that query builds HAVING or its select list.
        {AE_QS_WHERE, OUTER, AE_QS_HAVING, 0},
        {AE_QS_WHERE, OUTER, AE_QS_SELECT_LIST, 0},
        {AE_QS_WHERE, OUTER, AE_QS_WHERE, SE_ERR_AGGR_FN_IN_WHERE},
        {AE_QS_FROM, OUTER, AE_QS_WHERE, SE_ERR_AGGR_FN_IN_ON},
        {AE_QS_HAVING, OUTER, AE_QS_WHERE, SE_ERR_AGGR_FN_NOT_IN_SELLIST_HAVING},
        {AE_QS_SELECT_LIST, OUTER, AE_QS_FROM, SE_ERR_AGGR_FN_NOT_IN_SELLIST_HAVING},
        {AE_QS_PIVOT, OUTER, AE_QS_WHERE, 0},
    };
    for (const Case& c : cases)
    {
        SharedPtr<AEQueryScope> current = Scope(c.clause);
        SharedPtr<AEQueryScope> outer = Scope(c.outerClause);
        Shared aggregate = (NONE == c.owner) ? Shared(new CountStar())
                                             : Shared(new Sum(Column((OWN == c.owner) ? current : outer, "a")));
        // Assigned inside the lambda, so it stays null when the check throws. It is therefore
        // compared for accepted rows alone.
        SharedPtr<AEQueryScope> owner;
        EXPECT_EQ(c.error, ErrorOf([&] { owner = AESemantics::CheckAggrFnColRefs(*aggregate, *current); }))
            << c.clause << " " << c.owner << " " << c.outerClause;
        if (0 == c.error)
        {
            // An accepted aggregate belongs to the scope of its column and not to the query it is
            // written in. For {WHERE, OUTER, SELECT_LIST} the check must return the outer scope
            // although the current one was passed.
            EXPECT_EQ((NONE == c.owner) ? nullptr : (OWN == c.owner) ? current.Get() : outer.Get(), owner.Get());
        }
    }

    // Columns of two queries in one aggregate.
    SharedPtr<AEQueryScope> current = Scope(AE_QS_SELECT_LIST);
    // Both scopes are at the select list, a clause that accepts an aggregate of either query, so
    // the error below can come from the mixture alone.
    SharedPtr<AEQueryScope> outer = Scope(AE_QS_SELECT_LIST);
    Sum mixed(Shared(new Add(Column(current, "a"), Column(outer, "b"))));
    EXPECT_EQ(SE_ERR_MULTI_COLS_IN_AGGR_FN, ErrorOf([&] { AESemantics::CheckAggrFnColRefs(mixed, *current); }));
    // Two scopes in one expression mean there is no unique one. The answer is null and not an
    // error, since a throw here would fail the test.
    EXPECT_EQ(nullptr, AESemantics::FindUniqueQueryScope(mixed, false).Get());
    EXPECT_EQ(current.Get(), AESemantics::FindUniqueQueryScope(*Column(current, "a"), true).Get());
}

TEST_F(AEChecksTest, DetermineExprTypeOverMixedExpressions)
{
    SharedPtr<AEQueryScope> scope = Scope(AE_QS_SELECT_LIST);
    SharedPtr<AEQueryScope> outer = Scope(AE_QS_WHERE);
    // The result is -1 when the expression reads a column of the given scope outside an aggregate,
    // 1 when it has an aggregate and no such column, and 0 when it has neither. Columns of the
    // outer query don't count, so "literal + outer" gives 0. A column together with an aggregate
    // is an error, stored here as the negated error number.
    struct Case
    {
        const char* name;
        std::function<Shared()> make;
        int result;       // or the error
        const char* column; // the column named, or in outColumn
    } cases[] = {
        {"grouped column", [&] { return Column(scope, "a"); }, -1, "t.a"},
        {"outer column", [&] { return Column(outer, "a"); }, 0, ""},
        {"aggregate", [&] { return Shared(new Sum(Column(scope, "a"))); }, 1, ""},
        {"column + literal", [&] { return Shared(new Add(Column(scope, "a"), Literal(PS_LITERAL_USINT, "1"))); }, -1,
         "t.a"},
        {"aggregate + literal", [&] { return Shared(new Add(Shared(new Sum(Column(scope, "a"))), Literal(PS_LITERAL_USINT, "1"))); },
         1, ""},
        {"literal + outer", [&] { return Shared(new Add(Literal(PS_LITERAL_USINT, "1"), Column(outer, "b"))); }, 0, ""},
        {"SUM(a) + b", [&] { return Shared(new Add(Shared(new Sum(Column(scope, "a"))), Column(scope, "b"))); },
         -SE_ERR_NON_GROUPING_COL, "t.b"},
        {"b + SUM(a)", [&] { return Shared(new Add(Column(scope, "b"), Shared(new Sum(Column(scope, "a"))))); },
         -SE_ERR_NON_GROUPING_COL, "t.b"},
        {"b + outer c + SUM(a)",
         [&] {
             // Builds (b + c) + SUM(a). The error must name b, the column of the checked scope,
             // and not the outer c that stands beside it.
             return Shared(new Add(Shared(new Add(Column(scope, "b"), Column(outer, "c"))),
                                   Shared(new Sum(Column(scope, "a")))));
         },
         -SE_ERR_NON_GROUPING_COL, "t.b"},
        {"proxy + column",
         [&] { return Shared(new Add(Shared(new AEProxyColumn(Literal(PS_LITERAL_USINT, "1"), scope, nullptr, 0)), Column(scope, "c"))); }, -1, "t.c"},
    };
    for (const Case& c : cases)
    {
        Shared expression = c.make();
        AEColumn* column = nullptr;
        talvo_int32 result = 0;
        const int error = ErrorOf([&] { result = AESemantics::DetermineExprType(*expression, *scope, column); });
        // Separates the two meanings of a negative result: -1 is the classification, and anything
        // below it is a negated error number. This works as long as the error numbers used in the
        // table are greater than 1.
        if (c.result < 0 && -c.result > 1)
        {
            EXPECT_EQ(-c.result, error) << c.name;
            // The check runs a second time to read the error's parameter. It names the ungrouped
            // column, "t.b", whichever side of the addition the aggregate is on.
            EXPECT_EQ(c.column, FirstParam([&] { AESemantics::DetermineExprType(*expression, *scope, column); }));
            continue;
        }
        ASSERT_EQ(0, error) << c.name;
        EXPECT_EQ(c.result, result) << c.name;
        // The column is reported with result -1. For 0 and 1 the pointer must still be null, which
        // is compared as an empty name.
        EXPECT_EQ(c.column, (nullptr == column) ? std::string() : AEUtils::GetQColString(column).GetAsAnsiString(Support::ENC_UTF8))
            << c.name;
    }
}

TEST_F(AEChecksTest, DetermineExprTypeAtTheParsersDepth)
{
    SharedPtr<AEQueryScope> scope = Scope(AE_QS_SELECT_LIST);
    // ((SUM(a) + 1) + 1) + ... + b: the ungrouped column sits at the top of a deep chain.
    Shared chain(new Sum(Column(scope, "a")));
    // Each round makes the old chain the left child of a new sum, so SUM(a) sinks one level per
    // round. After two rounds the tree is (SUM(a) + 1) + 1.
    for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
    {
        chain = Shared(new Add(chain, Literal(PS_LITERAL_USINT, "1")));
    }
    // With b directly under the root and SUM(a) at the very bottom, the conflict can't be found
    // without walking the full depth of the chain.
    chain = Shared(new Add(chain, Column(scope, "b")));
    int error = 0;
    TalvoTest::OnSmallStack([&] {
        AEColumn* column = nullptr;
        error = ErrorOf([&] { AESemantics::DetermineExprType(*chain, *scope, column); });
        // This drops the last reference to the tree, so its destruction runs inside the callback
        // too. Freeing a chain this deep must get by with the same stack as the check.
        chain.Reset();
    });
    // Compared after the callback has returned; the error number is carried out through the
    // captured variable.
    EXPECT_EQ(SE_ERR_NON_GROUPING_COL, error);
}

TEST_F(AEChecksTest, SortKeysAgainstTheSelectList)
{
    SharedPtr<AEQueryScope> scope = Scope(AE_QS_ORDER_BY);
    // Position 1 is a sortable column, position 2 an unsortable one behind a rename and position 3
    // a literal behind a rename. The positions in the table below depend on this order and on the
    // length of 3.
    AEValueList selectList;
    selectList.AddNode(Column(scope, "a"));
    selectList.AddNode(Shared(new AERename(Column(scope, "hidden", false), talvo_wstring("r"))));
    selectList.AddNode(Shared(new AERename(Literal(PS_LITERAL_CHARSTR, "'x'"), talvo_wstring("s"))));
    // An unsigned integer literal is a one-based position, so 0 and 4 are out of range for three
    // entries. The 23-digit position does not fit in 64 bits and must give the same range error,
    // not wrap round to a valid one. The character literal '5' is no position: it passes, though 5
    // would be past the end.
    struct Case
    {
        const char* name;
        std::function<Shared()> key;
        int error;
    } cases[] = {
        {"position 0", [] { return Literal(PS_LITERAL_USINT, "0"); }, SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE},
        {"position 1", [] { return Literal(PS_LITERAL_USINT, "1"); }, 0},
        {"position n: a renamed literal", [] { return Literal(PS_LITERAL_USINT, "3"); }, 0},
        {"position n + 1", [] { return Literal(PS_LITERAL_USINT, "4"); }, SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE},
        {"a position past any list", [] { return Literal(PS_LITERAL_USINT, "99999999999999999999999"); },
         SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE},
        {"a renamed unsortable column", [] { return Literal(PS_LITERAL_USINT, "2"); }, SE_ERR_INVALID_ORDER_BY_COLUMN},
        {"a character literal", [] { return Literal(PS_LITERAL_CHARSTR, "'5'"); }, 0},
        {"a rename", [&] { return Shared(new AERename(Column(scope, "a"), talvo_wstring("q"))); }, 0},
        {"a parameter", [] { return Shared(TalvoTest::NewParameter()); }, SE_ERR_INVALID_ORDER_BY_EXPR},
        {"a proxy column", [&] { return Shared(new AEProxyColumn(Literal(PS_LITERAL_USINT, "1"), scope, nullptr, 0)); }, SE_ERR_INVALID_ORDER_BY_EXPR},
        {"an aggregate", [&] { return Shared(new Sum(Column(scope, "a"))); }, 0},
    };
    for (const Case& c : cases)
    {
        Shared key = c.key();
        EXPECT_EQ(c.error, ErrorOf([&] { AESemantics::CheckSortKey(&selectList, key); })) << c.name;
    }
    // The error names the column under the rename, "t.hidden", and not the new name "r".
    EXPECT_EQ("t.hidden", FirstParam([&] { AESemantics::CheckSortKey(&selectList, Literal(PS_LITERAL_USINT, "2")); }));
}

TEST_F(AEChecksTest, PredicateSubqueryAndSetOperationOperands)
{
    // LIKE needs character types on both sides, so one wrong side is enough for the error,
    // whichever it is. Rows with PS_NT_NO_PREDICATE are plain comparisons: they refuse a binary
    // type on either side but accept an integer against a character type.
    struct Case
    {
        talvo_int16 left;
        talvo_int16 right;
        PSNonTerminalType predicate;
        int error;
    } cases[] = {
        {SQL_VARCHAR, SQL_WCHAR, PS_NT_LIKE, 0},
        {SQL_VARCHAR, SQL_INTEGER, PS_NT_LIKE, SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE},
        {SQL_VARBINARY, SQL_CHAR, PS_NT_LIKE, SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE},
        {SQL_VARBINARY, SQL_INTEGER, PS_NT_NO_PREDICATE, SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED},
        {SQL_INTEGER, SQL_LONGVARBINARY, PS_NT_NO_PREDICATE, SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED},
        {SQL_INTEGER, SQL_VARCHAR, PS_NT_NO_PREDICATE, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.error, ErrorOf([&] { AESemantics::ValidatePredicateOperands(c.left, c.right, c.predicate); }))
            << c.left << " " << c.right;
    }

    AESubQuery two(AutoPtr<AERelationalExpr>(new Table(Cols{SQL_INTEGER, SQL_CHAR})));
    AEValueSubQuery one(AutoPtr<AERelationalExpr>(new Table(Cols{SQL_INTEGER})), false);
    AEValueSubQuery scalarOfTwo(AutoPtr<AERelationalExpr>(new Table(Cols{SQL_INTEGER, SQL_CHAR})), false);
    EXPECT_EQ(SE_ERR_MULTI_EXPR_IN_SUB_QUERY, ErrorOf([&] { AESemantics::RejectSQWithMultiExprs(&two); }));
    EXPECT_EQ(0, ErrorOf([&] { AESemantics::RejectSQWithMultiExprs(&one); }));
    EXPECT_EQ(SE_ERR_MULTI_EXPR_IN_SUB_QUERY, ErrorOf([&] { AESemantics::RejectSQWithMultiExprs(&scalarOfTwo); }));
    // The operand is a plain table and not a subquery. That is a misuse of the function and raises
    // a different exception, for which ErrorOf would give just -1.
    EXPECT_THROW(AESemantics::RejectSQWithMultiExprs(one.GetOperand()), SEInvalidArgumentException);

    Value blob(SQL_LONGVARBINARY, "b");
    Value text(SQL_LONGVARCHAR, "t");
    EXPECT_EQ(SE_ERR_LOB_IN_GROUP_BY_OR_ORDER_BY, ErrorOf([&] { AESemantics::RejectLongVarBinInValExpr(&blob); }));
    // Long character data passes where long binary data is refused, so the check must not treat
    // the two long types alike.
    EXPECT_EQ(0, ErrorOf([&] { AESemantics::RejectLongVarBinInValExpr(&text); }));

    DSIExtSupportedConversions conversions;
    // The column types of left and same differ pairwise, INTEGER with DOUBLE and VARCHAR with
    // CHAR, yet the lists are compatible. The shorter list has one column against two and fails on
    // the count.
    Table left(Cols{SQL_INTEGER, SQL_VARCHAR});
    Table same(Cols{SQL_DOUBLE, SQL_CHAR});
    Table shorter(Cols{SQL_INTEGER});
    EXPECT_EQ(0, ErrorOf([&] { AESemantics::ValidateSetOpSelLists(conversions, left, same, talvo_wstring("union")); }));
    EXPECT_EQ(SE_ERR_INVALID_NUM_COLUMNS_SET,
              ErrorOf([&] { AESemantics::ValidateSetOpSelLists(conversions, left, shorter, talvo_wstring("union")); }));
    // The first columns agree, so the error must come from the second pair, BINARY against GUID. A
    // check that stopped after the first column would pass these lists.
    Table binary(Cols{SQL_INTEGER, SQL_BINARY});
    Table guid(Cols{SQL_INTEGER, SQL_GUID});
    EXPECT_EQ(SE_ERR_INCOMP_COL_TYPE_FOR_SET,
              ErrorOf([&] { AESemantics::ValidateSetOpSelLists(conversions, binary, guid, talvo_wstring("except")); }));
    // The parameter is the operation name given by the caller, passed through to the message.
    EXPECT_EQ("except",
              FirstParam([&] { AESemantics::ValidateSetOpSelLists(conversions, binary, guid, talvo_wstring("except")); }));
}

TEST_F(AEChecksTest, AggregatesSubqueriesAndParametersAreFound)
{
    SharedPtr<AEQueryScope> scope = Scope(AE_QS_SELECT_LIST);
    // A null expression is valid input and holds nothing to find.
    EXPECT_FALSE(AESemantics::FindSetFnsAndSubQueries(nullptr));
    Shared plain(new Add(Column(scope, "a"), Literal(PS_LITERAL_USINT, "1")));
    EXPECT_FALSE(AESemantics::FindSetFnsAndSubQueries(plain.Get()));
    Shared withCount(new Add(Column(scope, "a"), Shared(new CountStar())));
    EXPECT_TRUE(AESemantics::FindSetFnsAndSubQueries(withCount.Get()));
    Shared withSubquery(new Add(Column(scope, "a"), Shared(new AEValueSubQuery(AutoPtr<AERelationalExpr>(new Table(Cols{SQL_INTEGER})), false))));
    EXPECT_TRUE(AESemantics::FindSetFnsAndSubQueries(withSubquery.Get()));

    AutoPtr<AEParameter> parameter(TalvoTest::NewParameter());
    EXPECT_TRUE(AEUtils::IsDynamicParameter(*parameter));
    EXPECT_FALSE(AEUtils::IsDynamicParameter(*Column(scope, "a")));

    // GROUP BY a, ? + 1: the parameter inside the second entry is found.
    std::vector<std::unique_ptr<PSParseNode>> pool;
    // The pool owns every node made here and deletes it when the test ends. The parent links are
    // plain pointers that must not free their children as well.
    auto make = [&pool](PSParseNode* in_node) { pool.emplace_back(in_node); return in_node; };
    PSParseNode* list = make(new PSNonTerminalParseNode(PS_NT_GROUP_BY));
    list->AddChild(make(new PSIdentifierParseNode(talvo_wstring("a"), false)));
    PSParseNode* sum = make(new PSNonTerminalParseNode(PS_NT_BINARY_PLUS_SIGN));
    sum->AddChild(make(new PSParameterParseNode(1, false)));
    sum->AddChild(make(new PSIdentifierParseNode(talvo_wstring("b"), false)));
    EXPECT_EQ(0, ErrorOf([&] { AESemantics::RejectDynParamsInList(list, talvo_wstring("GROUP BY")); }));
    // The same list passed one line earlier with its identifier alone, so the error that follows
    // comes from this entry. The parameter is a child of the plus node, which means the search has
    // to go below the direct entries.
    list->AddChild(sum);
    EXPECT_EQ(SE_ERR_DYN_PARAM_NOT_ALLOWED, ErrorOf([&] { AESemantics::RejectDynParamsInList(list, talvo_wstring("GROUP BY")); }));
    EXPECT_EQ("GROUP BY", FirstParam([&] { AESemantics::RejectDynParamsInList(list, talvo_wstring("GROUP BY")); }));
    // The search goes into nested nodes and returns the identifier itself, here the second child
    // of the plus node.
    EXPECT_EQ(sum->GetChild(1), AEUtils::FindNextParseNodeOfType(list, PS_DT_IDENTIFIER, talvo_wstring("b")));
    // The text is matched with case, so "B" does not find b, and a search without a match gives
    // null.
    EXPECT_EQ(nullptr, AEUtils::FindNextParseNodeOfType(list, PS_DT_IDENTIFIER, talvo_wstring("B")));

    // The set quantifier of a parse node: none, ALL, DISTINCT, another flag.
    PSParseNode* function = make(new PSNonTerminalParseNode(PS_NT_AGGR_EXPRESSION));
    function->AddChild(make(new PSNullParseNode()));
    function->AddChild(make(new PSFlagParseNode(PS_NT_AGGR_EXPRESSION, PS_FLAG_ALL)));
    function->AddChild(make(new PSFlagParseNode(PS_NT_AGGR_EXPRESSION, PS_FLAG_DISTINCT)));
    function->AddChild(make(new PSFlagParseNode(PS_NT_AGGR_EXPRESSION, PS_FLAG_ANY)));
    // An empty slot counts as ALL, the same as the written keyword below. A flag that is neither
    // ALL nor DISTINCT is a malformed parse tree and throws.
    EXPECT_EQ(SE_SQ_ALL, AEUtils::GetSetQuantifier(function, 0));
    EXPECT_EQ(SE_SQ_ALL, AEUtils::GetSetQuantifier(function, 1));
    EXPECT_EQ(SE_SQ_DISTINCT, AEUtils::GetSetQuantifier(function, 2));
    EXPECT_THROW(AEUtils::GetSetQuantifier(function, 3), SEInvalidParseTreeException);
}
TEST_F(AEChecksTest, DynamicParametersAsAggregationEntriesAndSortKeysInRange)
{
    // The aggregate is made with plain entries; each row then puts its entries in place.
    struct EntryCase
    {
        const char* name;
        std::function<std::vector<Shared>()> entries;
        int error;
    } entryCases[] = {
        {"columns",
         [] { return std::vector<Shared>{Shared(new Value(SQL_INTEGER, "a")), Shared(new Value(SQL_INTEGER, "b"))}; },
         0},
        {"a bare parameter", [] { return std::vector<Shared>{Shared(TalvoTest::NewParameter())}; },
         SE_ERR_DYN_PARAM_NOT_ALLOWED},
        {"a parameter after a column",
         [] { return std::vector<Shared>{Shared(new Value(SQL_INTEGER, "a")), Shared(TalvoTest::NewParameter(1, true))}; },
         SE_ERR_DYN_PARAM_NOT_ALLOWED},
        {"a parameter inside an entry",
         [] { return std::vector<Shared>{Shared(new Sum(Shared(TalvoTest::NewParameter())))}; }, 0},
    };
    for (const EntryCase& c : entryCases)
    {
        std::vector<Shared> entries = c.entries();
        AutoPtr<AEValueList> list(new AEValueList());
        // Adds as many placeholders as the row has entries, because ReplaceNode below needs an
        // existing node at each index.
        for (size_t i = 0; i < entries.size(); ++i)
        {
            list->AddNode(Shared(new Value(SQL_INTEGER, "x")));
        }
        AEAggregate aggregate(AutoPtr<AERelationalExpr>(new Table(Cols{SQL_INTEGER})), AutoPtr<AEValueList>(), {},
                              std::move(list), Scope(AE_QS_GROUP_BY));
        for (size_t i = 0; i < entries.size(); ++i)
        {
            aggregate.GetAggregationList()->ReplaceNode(i, entries[i]);
        }
        EXPECT_EQ(c.error, ErrorOf([&] { AESemantics::CanDynParamInferType(&aggregate); })) << c.name;
        if (0 != c.error)
        {
            EXPECT_EQ("GROUP BY", FirstParam([&] { AESemantics::CanDynParamInferType(&aggregate); }));
        }
    }

    // The sort is made over three columns; each row puts an operand of its own in place.
    struct KeyCase
    {
        size_t operandColumns;
        talvo_uint16 key;
        int error;
    } keyCases[] = {
        {3, 0, 0},
        {3, 2, 0},
        {2, 2, SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE},
        {1, 2, SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE},
        {0, 0, SE_ERR_ORDER_BY_POS_NUM_OUT_OF_RANGE},
    };
    for (const KeyCase& c : keyCases)
    {
        // The row's key comes second, after a key on column 0. In the rows with one or two columns
        // the first key is valid, so the check must go on to the second to find the error.
        AutoPtr<std::vector<SESortSpec>> keys(new std::vector<SESortSpec>{{0, true}, {c.key, false}});
        // The largest key in the table is 2, so every key is in range for these three columns when
        // the sort is made. The range is broken afterwards by the smaller operand.
        AESort sort(AutoPtr<AERelationalExpr>(new Table(Cols(3, SQL_INTEGER))), std::move(keys), 0);
        sort.ReplaceOperand(AutoPtr<AERelationalExpr>(new Table(Cols(c.operandColumns, SQL_INTEGER))));
        EXPECT_EQ(c.error, ErrorOf([&] { AESemantics::ValidateSortNode(&sort); }))
            << c.operandColumns << " " << c.key;
    }
    // The sort has no keys, so no range error can arise and the missing operand is the one thing
    // left to refuse.
    AESort bare(AutoPtr<AERelationalExpr>(new Table(Cols(1, SQL_INTEGER))),
                AutoPtr<std::vector<SESortSpec>>(new std::vector<SESortSpec>()), 0);
    // Moves the table out and leaves the sort without an operand. This is a broken tree and not a
    // user's mistake, hence AEInvalidAetException instead of a SQL error.
    AutoPtr<AERelationalExpr> taken = bare.TakeOperand();
    EXPECT_THROW(AESemantics::ValidateSortNode(&bare), AEInvalidAetException);
}
}
