// The clone validator over copies of whole statements and of pieces of trees: every reference of
// a copy lands inside it, and the copy is walked, logged and validated once its source is gone;
// references out of a piece are refused in strict mode and kept in lenient mode; the errors of
// copies that are not copies or that are malformed; and trees as deep as the parser makes them.

#include "StatementTestSupport.h"

#include "SQLEngine/AETree/AETreeLog.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AEPivot.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Relational/AEUnpivot.h"
#include "SQLEngine/AETree/Relational/AEUnpivotGroupDefinition.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"
#include "SQLEngine/AETree/Statement/AECloneValidator.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AEMerge.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AECastFn.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENativeValueExpr.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtNativeValueExpression.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/ParserTestConnection.h"
#include "SQLEngine/Parser/ParserTestText.h"
#include "common/FileText.h"
#include "common/SmallStack.h"
#include "common/TempDirectory.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace AECloneValidatorTestScope
{
namespace
{
using namespace StatementTest;
typedef std::vector<TalvoTest::TableDescription::Column> Columns;

/// Whether in_node lies in the tree under in_root.
bool Inside(const AENode* in_node, const AENode* in_root)
{
    // Climbs the parent links, starting with the node itself, so the root counts as inside its own
    // tree. A null node gives false, and so does a node in another tree or one without a link to a
    // parent.
    for (const AENode* node = in_node; nullptr != node; node = node->GetParent())
    {
        if (node == in_root)
        {
            return true;
        }
    }
    return false;
}

/// What each reference of the tree refers to, in walk order: a column's relation, a proxy's
/// relational node, a common-table-expression reference's WITH clause.
std::vector<const AENode*> Targets(AENode* in_root)
{
    std::vector<const AENode*> targets;
    // The loop header has no step expression because GetNext itself moves the walker on.
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        switch (node->GetNodeType())
        {
            case AE_NT_VX_COLUMN:
                targets.push_back(node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr());
                break;
            case AE_NT_VX_PROXY_COLUMN:
                targets.push_back(node->GetAsValueExpr()->GetAsProxyColumn()->GetRelationalExpr());
                break;
            case AE_NT_RX_COMMON_TABLE_EXPR:
                targets.push_back(static_cast<AECommonTableExpr*>(node)->GetCTERef().m_withClause);
                break;
            default:
                break;
        }
    }
    return targets;
}

// One line per node in walk order, so two equal lists mean the same nodes described in the same
// order. References need their own check through Targets.
std::vector<std::string> LogStrings(AENode* in_root)
{
    std::vector<std::string> lines;
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        lines.push_back(TextOf(walker.GetNext()->GetLogString()));
    }
    return lines;
}

// A data store's native value; the copies share it.
class OpaqueNativeValue : public DSIExtNativeValueExpression
{
public:
    void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>&, bool) override {}
};

// The builders below share one order of work: make the tables, make the column references, and
// only then detach the tables into their parent nodes. Detach empties the AutoPtr, so *t can no
// longer be used afterwards, while the references already made stay good because the table keeps
// its address.
class AECloneValidatorTest : public RelationalNodeTest
{
protected:
    // Points the tree log at the temporary directory, where CheckSelfContainedCopy later opens the
    // file by name. The last argument lets it replace a value already in the environment.
    void SetUp() override { ASSERT_EQ(0, ::setenv("LogPath", m_dir.Path().c_str(), 1)); }

    // The variable belongs to the whole process, so it is removed before the directory that it
    // names goes away with the fixture.
    void TearDown() override { ::unsetenv("LogPath"); }

    /// t (a, b, c INTEGER) or another table of catalog c and schema s.
    static AutoPtr<AETable> Table(const char* in_name,
                                  const Columns& in_columns = {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_INTEGER}})
    {
        // With the default columns the positions are a = 0, b = 1 and c = 2, and the builders
        // refer to columns by these numbers.
        return AutoPtr<AETable>(EngineTable(in_name, in_columns));
    }

    static SharedPtr<AEValueExpr> Number(const char* in_text)
    {
        return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, talvo_wstring(in_text), false, true));
    }

    static AutoPtr<AEValueList> List(const std::vector<SharedPtr<AEValueExpr>>& in_values)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        for (const SharedPtr<AEValueExpr>& value : in_values)
        {
            list->AddNode(value);
        }
        return list;
    }

    // The comparison takes a list on each side, so each single value is wrapped in a list of one.
    // Not static, unlike its neighbours, because it needs the engine context.
    AutoPtr<AEBooleanExpr> Equal(SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right)
    {
        return AutoPtr<AEBooleanExpr>(
            new AEComparison(m_context.Get(), SE_COMP_EQ, List({std::move(in_left)}), List({std::move(in_right)})));
    }

    static AutoPtr<AERelationalExpr> Project(AutoPtr<AERelationalExpr> in_operand,
                                             const std::vector<SharedPtr<AEValueExpr>>& in_values)
    {
        return AutoPtr<AERelationalExpr>(new AEProject(std::move(in_operand), List(in_values)));
    }

    static AutoPtr<AEStatement> Query(AutoPtr<AERelationalExpr> in_operation)
    {
        // Ownership moves by a raw pointer here because the query wants its operand as an
        // AEQueryOperation.
        return AutoPtr<AEStatement>(new AEQuery(AutoPtr<AEQueryOperation>(in_operation.Detach())));
    }

    /// SELECT t.a FROM t JOIN u ON t.b = u.c
    AutoPtr<AERelationalExpr> Join()
    {
        AutoPtr<AETable> t = Table("t");
        AutoPtr<AETable> u = Table("u");
        // Made while t and u are still held here. Positions 1 and 2 are t.b and u.c, so the join
        // condition refers to both sides.
        AutoPtr<AEBooleanExpr> condition = Equal(ColumnOf(*t, 1), ColumnOf(*u, 2));
        // The select list refers to t from above the join, so a copy must redirect references that
        // lie outside the operand as well as those in the condition.
        SharedPtr<AEValueExpr> selected = ColumnOf(*t, 0);
        AutoPtr<AERelationalExpr> join(new AEJoin(AE_INNER_JOIN, AutoPtr<AERelationalExpr>(t.Detach()),
                                                  AutoPtr<AERelationalExpr>(u.Detach()), std::move(condition)));
        return Project(std::move(join), {selected});
    }

    /// SELECT * FROM t PIVOT (SUM(x) FOR c IN ('a', 'b')) AS p, as its columns k, a, b.
    AutoPtr<AERelationalExpr> Pivot()
    {
        // A real parse is needed because AEPivot is also given the parse nodes of the IN items.
        // The tree is kept in the fixture, since m_pivotItems only points into it.
        m_pivotParse.Attach(PSParser::Parse(
            &m_connection, TalvoTest::ParserWide("SELECT * FROM t PIVOT (SUM(x) FOR c IN ('a', 'b')) AS p"), false));
        // CollectPivotColumns appends, so a second call would otherwise keep pointers into the
        // parse tree that has just been replaced.
        m_pivotItems.clear();
        CollectPivotColumns(m_pivotParse->GetRootNode(), m_pivotItems);
        // The positions are k = 0, c = 1 and x = 2: the aggregate below takes 2 and the FOR list
        // takes 1.
        AutoPtr<AETable> t = Table("t", {{"k", SQL_INTEGER}, {"c", SQL_VARCHAR}, {"x", SQL_INTEGER}});
        AutoPtr<AEValueList> aggregates = List({SharedPtr<AEValueExpr>(
            new AEAggrFunction(SE_FUNCT_SUM, SE_SQ_ALL, ColumnOf(*t, 2), &m_handler))});
        AutoPtr<AEValueList> forColumns = List({ColumnOf(*t, 1)});
        AutoPtr<AEPivotColumnList> items(new AEPivotColumnList());
        // These values repeat the IN list of the parsed text by hand. Their number and order must
        // match it, as m_pivotItems is passed alongside them.
        for (const char* value : {"a", "b"})
        {
            SharedPtr<AEValueList> values(List({SharedPtr<AEValueExpr>(
                                                    new AELiteral(PS_LITERAL_CHARSTR, talvo_wstring(value), false, true))})
                                              .Detach());
            items->AddNode(SharedPtr<AEPivotColumn>(new AEPivotColumn(values)));
        }
        AutoPtr<AEPivot> pivot(new AEPivot(Scope(), AutoPtr<AENamedRelationalExpr>(t.Detach()), std::move(aggregates),
                                           std::move(forColumns), std::move(items), m_pivotItems, talvo_wstring("p")));
        // Positions now count the pivot's output k, a, b, so 0 and 2 select k and b. The
        // references lead to the pivot node and no longer to t.
        const std::vector<SharedPtr<AEValueExpr>> selected = {ColumnOf(*pivot, 0), ColumnOf(*pivot, 2)};
        return Project(AutoPtr<AERelationalExpr>(pivot.Detach()), selected);
    }

    /// WITH e AS (t), f AS (SELECT e.a FROM e) SELECT f.a FROM f
    AutoPtr<AERelationalExpr> WithClause()
    {
        AutoPtr<AEWithClause> with(new AEWithClause());
        // The first entry, index 0, is a plain table. The reference e below finds it through the
        // clause and that index.
        with->AddCommonTableExpression(std::unique_ptr<AENamedRelationalExpr>(Table("e").Detach()));
        // The reference holds the clause's address. Moving the owning pointer into the scope node
        // at the end does not change that address.
        AutoPtr<AECommonTableExpr> e(new AECommonTableExpr(AEWithClause::CTERef(with.Get(), 0)));
        SharedPtr<AEValueExpr> ea = ColumnOf(*e, 0);
        // The second entry is itself built on a reference to the first, so a copy has to redirect
        // references inside the WITH clause as well as in the query below it.
        std::unique_ptr<AENamedRelationalExpr> f(new AESubQuery(Project(AutoPtr<AERelationalExpr>(e.Detach()), {ea}),
                                                                talvo_wstring("f"), false, AE_QS_FROM));
        with->AddCommonTableExpression(std::move(f));
        // Index 1 is f, which must already have been added at this point.
        AutoPtr<AECommonTableExpr> reference(new AECommonTableExpr(AEWithClause::CTERef(with.Get(), 1)));
        SharedPtr<AEValueExpr> fa = ColumnOf(*reference, 0);
        return AutoPtr<AERelationalExpr>(new AECommonTableExprScope(
            std::move(with), Project(AutoPtr<AERelationalExpr>(reference.Detach()), {fa}), 1));
    }

    /// SELECT u.k, u.v FROM t UNPIVOT (v FOR n IN (m1, m2)) AS u
    AutoPtr<AERelationalExpr> Unpivot()
    {
        AutoPtr<AETable> t = Table("t", {{"k", SQL_INTEGER}, {"m1", SQL_INTEGER}, {"m2", SQL_INTEGER}});
        AutoPtr<AEUnpivotGroupDefinitionList> groups(new AEUnpivotGroupDefinitionList());
        // Columns 1 and 2 are m1 and m2. Each gets a group of its own with a single column and a
        // null second list.
        for (talvo_uint16 column : {1, 2})
        {
            groups->AddNode(SharedPtr<AEUnpivotGroupDefinition>(new AEUnpivotGroupDefinition(
                SharedPtr<AEValueList>(List({ColumnOf(*t, column)}).Detach()), SharedPtr<AEValueList>())));
        }
        AutoPtr<AEUnpivot> unpivot(new AEUnpivot(AutoPtr<AERelationalExpr>(t.Detach()), {talvo_wstring("v")},
                                                 {talvo_wstring("n")}, std::move(groups), m_handler, false,
                                                 talvo_wstring("u")));
        // These positions count the output columns of the unpivot, not the columns of t, and the
        // references lead to the unpivot node.
        const std::vector<SharedPtr<AEValueExpr>> selected = {ColumnOf(*unpivot, 0), ColumnOf(*unpivot, 2)};
        return Project(AutoPtr<AERelationalExpr>(unpivot.Detach()), selected);
    }

    /// SELECT CAST(t.a AS VARCHAR), (t.a = t.b) FROM t
    AutoPtr<AERelationalExpr> CastAndBooleanValue()
    {
        AutoPtr<AETable> t = Table("t");
        std::vector<Support::SqlTypeMetadata*> expected{Types().CreateNewSqlTypeMetadata(SQL_VARCHAR).Detach()};
        SharedPtr<AEValueExpr> cast(new AECastFn(talvo_wstring("CAST"), SE_FN_CAST,
                                                 Types().CreateNewSqlTypeMetadata(SQL_VARCHAR),
                                                 AutoPtr<DSI::DSIColumnMetadata>(), List({ColumnOf(*t, 0)}), expected,
                                                 talvo_wstring()));
        // Puts a comparison beneath a value, so its two column references are reached only by
        // going from a value into a boolean expression and back to values.
        SharedPtr<AEValueExpr> truth(new AEBooleanValueExpr(Equal(ColumnOf(*t, 0), ColumnOf(*t, 1))));
        return Project(AutoPtr<AERelationalExpr>(t.Detach()), {cast, truth});
    }

    /// SELECT {NATIVE '...' PASSING (t.a AS x, t.b AS y) RETURNING INTEGER} FROM t
    AutoPtr<AERelationalExpr> NativeValue()
    {
        AutoPtr<AETable> t = Table("t");
        // The types, the passed columns and the names are parallel lists: entry 0 is t.a as x and
        // entry 1 is t.b as y, both INTEGER.
        Support::AutoVector<Support::SqlTypeMetadata> types;
        types.push_back(Types().CreateNewSqlTypeMetadata(SQL_INTEGER).Detach());
        types.push_back(Types().CreateNewSqlTypeMetadata(SQL_INTEGER).Detach());
        SharedPtr<AEValueExpr> native(new AENativeValueExpr(
            SharedPtr<DSIExtNativeValueExpression>(new OpaqueNativeValue()), *Types().CreateNewSqlTypeMetadata(SQL_INTEGER),
            List({ColumnOf(*t, 0), ColumnOf(*t, 1)}), types, {talvo_wstring("x"), talvo_wstring("y")}));
        return Project(AutoPtr<AERelationalExpr>(t.Detach()), {native});
    }

    /// SELECT t.a FROM t WHERE EXISTS (SELECT u.c FROM u WHERE u.c = t.a); out_inner is the
    /// subquery.
    AutoPtr<AERelationalExpr> Correlated(AERelationalExpr** out_inner = nullptr)
    {
        AutoPtr<AETable> t = Table("t");
        AutoPtr<AETable> u = Table("u");
        SharedPtr<AEValueExpr> uc = ColumnOf(*u, 2);
        // The right side refers to the outer table t from inside the subquery over u. This makes
        // the subquery correlated, and it must be built while both tables are still held here.
        AutoPtr<AEBooleanExpr> inner = Equal(ColumnOf(*u, 2), ColumnOf(*t, 0));
        AutoPtr<AERelationalExpr> subquery(new AESubQuery(
            Project(AutoPtr<AERelationalExpr>(new AESelect(AutoPtr<AERelationalExpr>(u.Detach()), std::move(inner))), {uc})));
        // Taken before the subquery is moved into the predicate, which leaves its address as it
        // is. The pointer is lent and lasts as long as the returned query.
        if (nullptr != out_inner)
        {
            *out_inner = subquery.Get();
        }
        SharedPtr<AEValueExpr> ta = ColumnOf(*t, 0);
        AutoPtr<AERelationalExpr> where(new AESelect(AutoPtr<AERelationalExpr>(t.Detach()),
                                                     AutoPtr<AEBooleanExpr>(new AEExistsPredicate(std::move(subquery)))));
        return Project(std::move(where), {ta});
    }

    /// UPDATE t SET b = DEFAULT, c = t.a WHERE t.a = 1, or the same UPSERT.
    template <typename StatementT>
    AutoPtr<AERowCountStatement> Update()
    {
        AutoPtr<AETable> t = Table("t");
        // Pairs a target position with its value: 1 is b and gets DEFAULT, 2 is c and gets t.a.
        AutoPtr<AESetClauseList> sets = SetsOf(*t, {{1, SharedPtr<AEValueExpr>(new AEDefault())}, {2, ColumnOf(*t, 0)}});
        AutoPtr<AEBooleanExpr> condition = Equal(ColumnOf(*t, 0), Number("1"));
        // The table goes in last, after the SET list and the condition have taken their references
        // to it.
        return AutoPtr<AERowCountStatement>(new StatementT(std::move(t), std::move(sets), std::move(condition)));
    }

    /// INSERT INTO t (a, b) SELECT u.c, u.a FROM u JOIN v ON u.a = v.a
    AutoPtr<AEStatement> Insert()
    {
        AutoPtr<AETable> t = Table("t");
        // Targets and selected values pair up by position: a receives u.c and b receives u.a.
        AutoPtr<AEValueList> columns = List({ColumnOf(*t, 0), ColumnOf(*t, 1)});
        AutoPtr<AETable> u = Table("u");
        AutoPtr<AETable> v = Table("v");
        // The source is a join of two further tables, so the copy has references to three
        // different tables to keep apart.
        AutoPtr<AEBooleanExpr> condition = Equal(ColumnOf(*u, 0), ColumnOf(*v, 0));
        const std::vector<SharedPtr<AEValueExpr>> selected = {ColumnOf(*u, 2), ColumnOf(*u, 0)};
        AutoPtr<AERelationalExpr> join(new AEJoin(AE_INNER_JOIN, AutoPtr<AERelationalExpr>(u.Detach()),
                                                  AutoPtr<AERelationalExpr>(v.Detach()), std::move(condition)));
        return AutoPtr<AEStatement>(
            new AEInsert(std::move(t), std::move(columns), Project(std::move(join), selected), m_context.Get()));
    }

    /// MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = u.b, c = DEFAULT
    /// WHEN NOT MATCHED THEN INSERT (a, c) VALUES (u.a, DEFAULT)
    AutoPtr<AEStatement> Merge()
    {
        AutoPtr<AETable> t = Table("t");
        AutoPtr<AETable> u = Table("u");
        AutoPtr<AEBooleanExpr> condition = Equal(ColumnOf(*t, 0), ColumnOf(*u, 0));
        // One list mixes both tables: the targets belong to t, while the value for b comes from u.
        AutoPtr<AESetClauseList> sets = SetsOf(*t, {{1, ColumnOf(*u, 1)}, {2, SharedPtr<AEValueExpr>(new AEDefault())}});
        AutoPtr<AEValueList> columns = List({ColumnOf(*t, 0), ColumnOf(*t, 2)});
        // Matches the insert columns by position: a receives u.a and c receives DEFAULT. With the
        // SET list this puts a DEFAULT in both branches of the MERGE.
        AutoPtr<AEValueList> values = List({ColumnOf(*u, 0), SharedPtr<AEValueExpr>(new AEDefault())});
        return AutoPtr<AEStatement>(new AEMerge(std::move(t), AutoPtr<AERelationalExpr>(u.Detach()), std::move(condition),
                                                std::move(sets), std::move(columns), std::move(values), m_conversions));
    }

    /// The rows UPDATE or UPSERT changes, as their columns c and a.
    template <typename StatementT>
    AutoPtr<AEStatement> ModifiedRows()
    {
        AutoPtr<AERowCountStatement> inner = Update<StatementT>();
        // The table was moved into the inner statement, so it is fetched back as that statement's
        // first child. The columns made from it refer into a child statement, and moving the
        // owning pointer below leaves the table in place.
        AETable& target = *inner->GetChild(0)->GetAsRelationalExpr()->GetAsTable();
        AutoPtr<AEValueList> columns = List({ColumnOf(target, 2), ColumnOf(target, 0)});
        return AutoPtr<AEStatement>(new AEModifiedRows(std::move(columns), std::move(inner)));
    }

    /// The copy's references all lead into it; then, its source destroyed, it is walked, logged
    /// and validated, and every column it refers to is read.
    void CheckSelfContainedCopy(AutoPtr<AEStatement> in_source, const char* in_logName)
    {
        // No validator is called by hand: cloning a whole statement must already leave its
        // references redirected. The tests on mere pieces of trees call AECloneValidator
        // themselves.
        AutoPtr<AEStatement> copy(in_source->Clone()->GetAsStatement());
        const std::vector<const AENode*> targets = Targets(copy.Get());
        // Without this, a tree with no references would pass the loop below without checking
        // anything.
        EXPECT_FALSE(targets.empty());
        // Done while the source is alive, because Inside follows parent links from each target,
        // and a target left behind in the source could not be read after its destruction.
        for (size_t i = 0; i < targets.size(); ++i)
        {
            EXPECT_TRUE(Inside(targets[i], copy.Get())) << "reference " << i;
        }
        // Must be taken before the source is destroyed on the next line. It is the only thing kept
        // of the source for comparison.
        const std::vector<std::string> shape = LogStrings(in_source.Get());
        in_source.Clear();
        EXPECT_EQ(shape, LogStrings(copy.Get()));
        {
            // The inner block destroys the log before its file is read below.
            AETreeLog log{talvo_wstring(in_logName)};
            log.DumpToLog(copy.Get());
        }
        // Looks only for the root's line, as proof that the dump reached the expected file. The
        // full text of the nodes has been compared above.
        EXPECT_NE(std::string::npos, TalvoTest::ReadFileText(m_dir.File(in_logName)).find(shape.front()));
        EXPECT_EQ("", Raised([&] { copy->Validate(); }));
        for (AETreeWalker walker(copy.Get()); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (AE_NT_VX_COLUMN == node->GetNodeType())
            {
                // The reference has to answer from the copied relation now that the source is
                // gone, first for its metadata and then for the name of the column it stands for.
                EXPECT_NE(nullptr, node->GetAsValueExpr()->GetMetadata());
                EXPECT_FALSE(NameOf(node->GetAsValueExpr()->GetAsColumn()->GetColumn()).empty());
            }
        }
    }

    // Nodes are built with the handler's address and with m_conversions, so trees must not outlive
    // the fixture. Trees held in a test body are destroyed before these members.
    DSIExtCoercionHandler m_handler;
    DSIExtSupportedConversions m_conversions;
    TalvoTest::TempDirectory m_dir;
    // Declared before m_pivotParse because the parse is given its address. Members are destroyed
    // in reverse order, so the parse tree goes first.
    TalvoTest::ParserTestConnection m_connection;
    AutoPtr<PSRootParseNode> m_pivotParse;
    std::vector<PSParseNode*> m_pivotItems;
};

TEST_F(AECloneValidatorTest, CopiesOfEveryStatementKindLeanOnNothingOfTheirSource)
{
    struct Case
    {
        // Serves both as the trace text of a failure and as the name of the log file, so each case
        // should have a name of its own.
        const char* name;
        // A function and not a finished tree, so a statement is built only when its case runs.
        // This also keeps the shared PIVOT parse state current for the tree that uses it.
        std::function<AutoPtr<AEStatement>()> make;
    };
    // Together the cases cover references to tables, joins' operands, pivots, unpivots, subqueries
    // and WITH clauses, and the target columns of modifying statements.
    const std::vector<Case> cases = {
        {"query over a join", [&] { return Query(Join()); }},
        {"query over common table expressions", [&] { return Query(WithClause()); }},
        {"query over PIVOT", [&] { return Query(Pivot()); }},
        {"query over UNPIVOT", [&] { return Query(Unpivot()); }},
        {"query with CAST and a boolean value", [&] { return Query(CastAndBooleanValue()); }},
        {"query with a correlated subquery", [&] { return Query(Correlated()); }},
        {"query with a native value passing columns", [&] { return Query(NativeValue()); }},
        {"CREATE TABLE AS over common table expressions",
         [&] {
             // The same relation as in the query case above, but with a CREATE TABLE AS node as
             // the root of the copy.
             return AutoPtr<AEStatement>(new AECreateTableAsSelect(talvo_wstring("s"), talvo_wstring("c"),
                                                                   talvo_wstring("n"), {}, WithClause()));
         }},
        {"INSERT from a join", [&] { return Insert(); }},
        {"UPDATE with DEFAULT", [&] { return AutoPtr<AEStatement>(Update<AESearchedUpdate>().Detach()); }},
        {"UPSERT with DEFAULT", [&] { return AutoPtr<AEStatement>(Update<AESearchedUpsert>().Detach()); }},
        {"MERGE with DEFAULT", [&] { return Merge(); }},
        {"modified rows of UPDATE", [&] { return ModifiedRows<AESearchedUpdate>(); }},
        {"modified rows of UPSERT", [&] { return ModifiedRows<AESearchedUpsert>(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CheckSelfContainedCopy(c.make(), c.name);
    }
}

TEST_F(AECloneValidatorTest, CopiedDefaultsReadTheCopiedTargetColumns)
{
    // The DEFAULT values of UPSERT and MERGE copies take the type of the copy's own columns.
    const std::vector<std::function<AutoPtr<AEStatement>()>> makers = {
        [&] { return AutoPtr<AEStatement>(Update<AESearchedUpsert>().Detach()); }, [&] { return Merge(); }};
    for (const auto& make : makers)
    {
        AutoPtr<AEStatement> source = make();
        AutoPtr<AEStatement> copy(source->Clone()->GetAsStatement());
        // Destroyed before the types are read, so a DEFAULT can take its type only from a column
        // that is still there.
        source.Clear();
        size_t defaults = 0;
        for (AETreeWalker walker(copy.Get()); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (AE_NT_VX_DEFAULT == node->GetNodeType())
            {
                // The columns given DEFAULT here are b and c of t, both INTEGER.
                EXPECT_EQ(SQL_INTEGER, node->GetAsValueExpr()->GetMetadata()->GetSqlType());
                ++defaults;
            }
        }
        // Keeps the loop from passing because it met no DEFAULT at all. The UPSERT tree is built
        // with one and the MERGE tree with two.
        EXPECT_LT(0u, defaults);
    }
}

TEST_F(AECloneValidatorTest, ACorrelatedSubqueryPieceStrictAndLenient)
{
    // Points into the tree that query owns, so query has to stay alive for the whole test.
    AERelationalExpr* inner = nullptr;
    AutoPtr<AERelationalExpr> query = Correlated(&inner);
    // The path goes from the projection to the selection and from there to its operand, the table
    // t.
    AETable* outer = static_cast<AETable*>(query->GetChild(0)->GetChild(0));

    // Strict: the piece refers to the outer table, which it does not hold.
    AutoPtr<AERelationalExpr> piece(inner->Clone());
    // The clone is of the subquery alone, so t lies outside it. The reference u.c = t.a then has
    // no copied counterpart, which strict mode reports as a logic error.
    EXPECT_EQ("LogicError", Raised([&] { AECloneValidator(true).Validate(piece.Get()); }));

    // Lenient: the piece's own columns move, the outer column stays on the source's outer table.
    piece.Attach(inner->Clone());
    // Works on a second clone, so nothing that the strict run did to the first one can influence
    // this result.
    AECloneValidator(false).Validate(piece.Get());
    // In walk order: u.c and t.a of the condition, then the selected u.c.
    const std::vector<const AENode*> targets = Targets(piece.Get());
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(3u, targets.size());
    EXPECT_TRUE(Inside(targets[0], piece.Get()));
    // Compared with the source's own table object: the reference has neither been cleared nor
    // moved to something inside the piece.
    EXPECT_EQ(outer, targets[1]);
    EXPECT_TRUE(Inside(targets[2], piece.Get()));
}

TEST_F(AECloneValidatorTest, ASubqueryIsRecordedAfterItsOperand)
{
    // SELECT s.a FROM (SELECT t.a FROM t) AS s: the outer column moves to the copied subquery, the
    // inner one to the copied table.
    AutoPtr<AETable> t = Table("t");
    SharedPtr<AEValueExpr> inner = ColumnOf(*t, 0);
    AutoPtr<AESubQuery> s(new AESubQuery(Project(AutoPtr<AERelationalExpr>(t.Detach()), {inner}), talvo_wstring("s"),
                                         false, AE_QS_FROM));
    // Refers to the subquery s itself, unlike the inner column, which refers to t. Both are column
    // 0, so only the target tells them apart.
    SharedPtr<AEValueExpr> outer = ColumnOf(*s, 0);
    AutoPtr<AEStatement> source = Query(Project(AutoPtr<AERelationalExpr>(s.Detach()), {outer}));
    AutoPtr<AEStatement> copy(source->Clone()->GetAsStatement());
    // From the query to its projection, and from there to the projection's operand, the copied
    // subquery.
    AENode* copiedSubquery = copy->GetChild(0)->GetChild(0);
    const std::vector<const AENode*> targets = Targets(copy.Get());
    ASSERT_EQ(2u, targets.size());
    // The walk reaches the operand before the select list, so the inner column comes first. Two
    // more steps down, through the inner projection, lead to the copied table.
    EXPECT_EQ(copiedSubquery->GetChild(0)->GetChild(0), targets[0]);
    EXPECT_EQ(copiedSubquery, targets[1]);
}

TEST_F(AECloneValidatorTest, TheTopValuesAreNotWalked)
{
    // A column inside a TOP value keeps pointing at the source; the operand's columns move.
    AutoPtr<AETable> t = Table("t");
    // Column b of the same table that the operand supplies, so a redirected reference would have
    // had a copied table to move to.
    SharedPtr<AEValueExpr> top = ColumnOf(*t, 1);
    SharedPtr<AEValueExpr> selected = ColumnOf(*t, 0);
    // Kept before the table is detached, to recognise the source's table again at the end.
    AETable* sourceTable = t.Get();
    AutoPtr<AERelationalExpr> limited(new AETop(AutoPtr<AERelationalExpr>(t.Detach()), top, false));
    AutoPtr<AERelationalExpr> source = Project(std::move(limited), {selected});
    AutoPtr<AERelationalExpr> copy(source->Clone());
    // Passes even in strict mode, although the TOP value refers outside the copy, because that
    // value is not visited.
    AECloneValidator(true).Validate(copy.Get());
    // Entry 0 is the selected column, which shows that the validator did redirect the references
    // it visits.
    EXPECT_TRUE(Inside(Targets(copy.Get()).at(0), copy.Get()));
    AETop* copiedTop = static_cast<AETop*>(copy->GetChild(0));
    // The comparison needs source to be still alive, which it is until the end of the test.
    EXPECT_EQ(sourceTable, copiedTop->GetTopValueExpr()->GetAsColumn()->GetNamedRelationalExpr());
}

TEST_F(AECloneValidatorTest, RefusedCopies)
{
    struct Case
    {
        const char* name;
        std::function<void()> validate;
        // The text expected from Raised: the short name of the kind of error.
        std::string raised;
    };
    AutoPtr<AETable> t = Table("t");
    // The table is given to the subquery on the next line, and this pointer keeps it reachable for
    // the first case.
    AETable* table = t.Get();
    AutoPtr<AERelationalExpr> plainSubquery(new AESubQuery(Project(AutoPtr<AERelationalExpr>(t.Detach()), {Number("1")})));
    AutoPtr<AERelationalExpr> row(new AETableConstructor(List({Number("1")})));
    AutoPtr<AERelationalExpr> unionOf(new AEUnion(&m_handler, AutoPtr<AERelationalExpr>(new AETableConstructor(List({Number("1")}))),
                                                  AutoPtr<AERelationalExpr>(new AETableConstructor(List({Number("2")}))), false));
    AEWithClause with;
    with.AddCommonTableExpression(std::unique_ptr<AENamedRelationalExpr>(Table("e").Detach()));
    AECommonTableExpr reference{AEWithClause::CTERef(&with, 0)};
    // Cloned first, so that it is accepted as a copy and the error comes from the clause that is
    // then taken away.
    AutoPtr<AECommonTableExpr> unbound(reference.Clone());
    unbound->SetWithClause(nullptr);
    // The source table is a temporary that ends with this statement, so only the clone remains.
    AutoPtr<AERelationalExpr> copiedTable(Table("u")->Clone());
    // A proxy of an aggregate that no aggregation node computes yet.
    SharedPtr<AEValueExpr> proxy(new AEProxyColumn(Number("7"), Scope(), nullptr, 0));
    AutoPtr<AERelationalExpr> proxied(Project(AutoPtr<AERelationalExpr>(Table("u")->Clone()), {proxy}));
    AEDropTable drop(talvo_wstring("c"), talvo_wstring("s"), talvo_wstring("t"));
    AEInsertDefaults insertDefaults(Table("t"));
    // The cases build their validators inside the function, so none of them meets records left by
    // another case. The lenient mode in most of them shows that these refusals do not depend on
    // strictness.
    const std::vector<Case> cases = {
        // Nodes that are not copies are refused where the walk records them.
        {"a table", [&] { AECloneValidator(false).Validate(table); }, "InvalidArgument"},
        {"a subquery", [&] { AECloneValidator(false).Validate(plainSubquery.Get()); }, "InvalidArgument"},
        {"a table constructor", [&] { AECloneValidator(false).Validate(row.Get()); }, "InvalidArgument"},
        {"a union", [&] { AECloneValidator(false).Validate(unionOf.Get()); }, "InvalidArgument"},
        {"a common-table-expression reference", [&] { AECloneValidator(false).Validate(&reference); },
         "InvalidArgument"},
        {"a WITH clause", [&] { AECloneValidator(true).Validate(&with); }, "InvalidArgument"},
        // Malformed copies.
        {"a reference without WITH clause",
         [&] {
             AECloneValidator(false).Validate(unbound.Get());
         },
         "InvalidAET"},
        {"a proxy without relational node",
         [&] {
             // The projection is cloned so that the validator is given a copy and gets as far as
             // the proxy, whose relational node was null from the start.
             AutoPtr<AERelationalExpr> copy(proxied->Clone());
             AECloneValidator(false).Validate(copy.Get());
         },
         "InvalidAET"},
        {"a missing node", [] { AECloneValidator(true).Validate(nullptr); }, "Assertion"},
        {"one validator over the same copy twice",
         [&] {
             // Here one validator is shared by both calls on purpose, since the case is about what
             // it remembers from the first run.
             AECloneValidator validator(true);
             validator.Validate(copiedTable.Get());
             validator.Validate(copiedTable.Get());
         },
         "Assertion"},
        // Kinds without a walk.
        {"DROP TABLE", [&] { AECloneValidator(true).Validate(&drop); }, "InvalidOperation"},
        {"INSERT DEFAULT VALUES", [&] { AECloneValidator(true).Validate(&insertDefaults); }, "InvalidOperation"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.raised, Raised(c.validate));
    }
    // Raised reports only the kind of this error, so the exception is caught here to read its
    // parameter. That the call throws at all has been checked by the DROP TABLE case above.
    try
    {
        AECloneValidator(true).Validate(&drop);
    }
    catch (const SEInvalidOperationException& e)
    {
        EXPECT_EQ("DefaultVisit", TextOf(e.GetMessageParams().at(0).GetText()));
    }
}

TEST_F(AECloneValidatorTest, ValidatedCopiesAtTheParsersDepth)
{
    // Chains of +, nested CASE and nested scalar subqueries whose innermost column refers to the
    // outermost table, each as the select list of a query copied on a 1 MiB stack.
    TalvoTest::OnSmallStack([this] {
        // Cloning, destroying the source, walking and validating all happen on the small stack, so
        // each of them has to cope with the full depth. A failed ASSERT leaves only this lambda,
        // and the remaining shapes are still tried.
        const auto check = [](AutoPtr<AEStatement> in_source) {
            AutoPtr<AEStatement> copy(in_source->Clone()->GetAsStatement());
            in_source.Clear();
            const std::vector<const AENode*> targets = Targets(copy.Get());
            ASSERT_FALSE(targets.empty());
            for (const AENode* target : targets)
            {
                ASSERT_TRUE(Inside(target, copy.Get()));
            }
            copy->Validate();
        };
        {
            AutoPtr<AETable> t = Table("t");
            SharedPtr<AEValueExpr> sum = ColumnOf(*t, 0);
            // Each round puts the sum so far on the left. Three rounds would give ((a + b) + b) +
            // b: three additions and four column references, the deepest of them t.a.
            for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
            {
                sum = SharedPtr<AEValueExpr>(new AEAdd(&m_handler, sum, ColumnOf(*t, 1)));
            }
            check(Query(Project(AutoPtr<AERelationalExpr>(t.Detach()), {sum})));
        }
        {
            AutoPtr<AETable> t = Table("t");
            SharedPtr<AEValueExpr> value = ColumnOf(*t, 0);
            for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
            {
                // The value so far becomes the result of the single WHEN clause, so each round
                // adds a CASE and a clause around it, plus one more reference to t.b in the ELSE.
                AutoPtr<AEValueList> clauses(new AEValueList());
                clauses->AddNode(SharedPtr<AEValueExpr>(
                    new AESearchedWhenClause(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), value)));
                value = SharedPtr<AEValueExpr>(new AESearchedCase(std::move(clauses), ColumnOf(*t, 1), &m_handler));
            }
            check(Query(Project(AutoPtr<AERelationalExpr>(t.Detach()), {value})));
        }
        {
            AutoPtr<AETable> outermost = Table("t");
            // The only column reference in this shape. The tables u of the subqueries are not
            // referred to, so the check rests on this one reference reaching t through all the
            // levels.
            SharedPtr<AEValueExpr> value = ColumnOf(*outermost, 0);
            // Two rounds would give SELECT (SELECT (SELECT t.a FROM u) FROM u) FROM t. Each level
            // has a table of its own, and the column has to be resolved past all of them.
            for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
            {
                value = SharedPtr<AEValueExpr>(
                    new AEValueSubQuery(Project(AutoPtr<AERelationalExpr>(Table("u").Detach()), {value}), true));
            }
            check(Query(Project(AutoPtr<AERelationalExpr>(outermost.Detach()), {value})));
        }
    });
}
}
}
