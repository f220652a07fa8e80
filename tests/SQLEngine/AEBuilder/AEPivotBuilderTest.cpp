// PIVOT and UNPIVOT on parser trees: the generated columns and their names, aliases and
// correlation names, where the clause's names bind, the refusals, and the malformed clauses.

#include "SQLEngine/AEBuilder/FromClauseTestSupport.h"
#include "common/SmallStack.h"

#include "SQLEngine/AEBuilder/Relational/AEPivotBuilder.h"
#include "SQLEngine/AEBuilder/Relational/AEUnpivotBuilder.h"
#include "SQLEngine/AETree/AEColumnIterator.h"
#include "SQLEngine/AETree/AEQTableName.h"
#include "SQLEngine/AETree/Relational/AEPivot.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AEUnpivot.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"

#include <gtest/gtest.h>

#include <memory>

namespace RelationalTest
{
namespace
{
    // A named relation as "name(columns)"; a generated name shows as its length.
    std::string Named(AERelationalExpr& in_relation)
    {
        talvo_wstring name;
        in_relation.GetAsNamedRelationalExpr()->GetTableName(name);
        std::string shape = (30 == name.GetLength()) ? "<30>" : TextOf(name);
        shape += "(";
        const std::vector<std::string> columns = ColumnNames(in_relation);
        for (size_t i = 0; i < columns.size(); ++i)
        {
            shape += (0 == i ? "" : " ") + columns[i];
        }
        return shape + ")";
    }

    // Where a value built in the clause was bound: "relation.column" for a column, the first
    // column below anything else.
    std::string BoundTo(const AENode& in_node)
    {
        const AENode* node = &in_node;
        while ((AE_NT_VX_COLUMN != node->GetNodeType()) && (0 < node->GetChildCount()))
        {
            node = node->GetChild(0);
        }
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            return "-";
        }
        const AEColumn* column = static_cast<const AEColumn*>(node);
        talvo_wstring table;
        column->GetNamedRelationalExpr()->GetTableName(table);
        return TextOf(table) + "." + std::to_string(column->GetColumnNum());
    }

    class AEPivotBuilderTest : public FromClauseTest
    {
    protected:
        std::string From(const std::string& in_from) { return FromClauseTest::From(in_from, Named); }
    };

    TEST_F(AEPivotBuilderTest, PivotColumnsFollowTheGroupingColumns)
    {
        const struct
        {
            const char* from;
            const char* expected;
        } cases[] = {
            {"t PIVOT (SUM(b) FOR c IN ('p', 'q')) pv", "pv(a p q)"},
            {"t PIVOT (SUM(b) AS s FOR c IN ('p', 'q')) pv", "pv(a p_s q_s)"},
            {"t PIVOT (SUM(b) FOR c IN ('p' AS first, 'q')) pv", "pv(a first q)"},
            {"t PIVOT (SUM(b) AS s, COUNT(*) AS n FOR c IN ('p', 'q')) pv", "pv(a p_s q_s p_n q_n)"},
            // One aggregate may go without an alias.
            {"t PIVOT (SUM(b), MAX(a) AS m FOR c IN ('p')) pv", "pv(p p_m)"},
            {"t PIVOT (SUM(b) FOR a IN (1, 2)) pv", "pv(c 1 2)"},
            {"t PIVOT (SUM(b) FOR (a, c) IN ((1, 'p') AS one, (2, 'q'))) pv", "pv(one 2_q)"},
            // Without a correlation name the pivot gets a generated one; column aliases rename.
            {"t PIVOT (SUM(b) FOR c IN ('p'))", "<30>(a p)"},
            {"t PIVOT (SUM(b) FOR c IN ('p', 'q')) AS pv (g, m, n)", "pv(g m n)"},
            {"t PIVOT (SUM(b) FOR c IN ('p', 'q')) AS pv (g, m)", "CorrelationSpecInvalidNumColumns pv 3 2"},
            // Operands: a derived table, an aliased table; not a join.
            {"(SELECT b, c FROM t) d PIVOT (SUM(b) FOR c IN ('p')) pv", "pv(p)"},
            {"u AS w (a, b, c, d) PIVOT (MIN(b) FOR c IN (1)) pv", "pv(a d 1)"},
            {"(t CROSS JOIN o) PIVOT (SUM(b) FOR c IN ('p')) pv", "InvalidOperation GetAsNamedRelationalExpr"},
            // The aggregation must be an aggregate call itself.
            {"t PIVOT (SUM(b) + 1 FOR c IN ('p')) pv", "InvalidParseTree"},
            {"t PIVOT (b FOR c IN ('p')) pv", "InvalidParseTree"},
            {"t PIVOT (SUM(b), COUNT(*) FOR c IN ('p')) pv", "AggrFunctionAliasInPivot"},
            // Generated names meet the operand's columns, whatever their case, and each other.
            {"t PIVOT (SUM(b) FOR c IN ('a')) pv", "DuplicatedColumnName a pv"},
            {"t PIVOT (SUM(b) FOR c IN ('A')) pv", "DuplicatedColumnName A pv"},
            {"t PIVOT (SUM(b) FOR c IN ('p', 'p')) pv", "DuplicatedColumnName p pv"},
            // Names in the clause resolve against the operand.
            {"t PIVOT (SUM(zz) FOR c IN ('p')) pv", "ColumnNotFound zz"},
            {"t PIVOT (SUM(b) FOR zz IN ('p')) pv", "ColumnNotFound zz"},
            {"t PIVOT (SUM(b) FOR u.x IN ('p')) pv", "MultiPartColNameNotBound u.x"},
            // The pivot registers with the enclosing scope, its operand with the pivot's.
            {"t, u PIVOT (SUM(x) FOR y IN (1)) t", "TableOrCorNameNotUnique t"},
            {"t PIVOT (SUM(b) FOR c IN ('p')) t", "t(a p)"},
            {"nosuch PIVOT (SUM(b) FOR c IN ('p')) pv", "TableOrViewNotFound ..nosuch"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, From(c.from)) << c.from;
        }
    }

    TEST_F(AEPivotBuilderTest, APivotsListsBindToItsOperand)
    {
        ASSERT_EQ("pv(a p_s q_s p_n q_n)",
                  From("(SELECT a, b, c FROM t) d PIVOT (SUM(b) AS s, COUNT(*) AS n FOR c IN ('p', 'q')) pv"));
        ASSERT_EQ(AE_NT_RX_PIVOT, m_relation->GetNodeType());
        AEPivot& pivot = static_cast<AEPivot&>(*m_relation);
        // The operand was built in the pivot's own scope, while its clause was PIVOT.
        ASSERT_EQ(AE_NT_RX_SUBQUERY, pivot.GetOperand()->GetNodeType());
        EXPECT_TRUE(static_cast<AESubQuery*>(pivot.GetOperand())->IsInPivotClause());
        EXPECT_NE(m_scope.Get(), pivot.GetQueryScope().Get());
        EXPECT_EQ(m_scope.Get(), pivot.GetQueryScope()->GetParent().Get());
        EXPECT_EQ(AE_QS_PIVOT, pivot.GetQueryScope()->GetCurrentClause());
        EXPECT_EQ("d.1", BoundTo(*pivot.GetAggregationList()->GetChild(0)));
        EXPECT_EQ("-", BoundTo(*pivot.GetAggregationList()->GetChild(1)));
        EXPECT_EQ("d.2", BoundTo(*pivot.GetColumnReferenceList()->GetChild(0)));
        EXPECT_EQ(2u, pivot.GetPivotColumnList()->GetChildCount());
        EXPECT_EQ((std::vector<talvo_uint16>{0}), pivot.GetGroupbyColumnNumbers());
        // The enclosing scope sees the pivot alone.
        EXPECT_EQ("", Raised([&] { m_scope->GetColumns(AEQTableName{{}, {}, {L"pv", false}}); }));
        EXPECT_EQ("InvalidColumnPrefix d", Raised([&] { m_scope->GetColumns(AEQTableName{{}, {}, {L"d", false}}); }));
    }

    TEST_F(AEPivotBuilderTest, TheRestOfTheQuerySeesThePivotAsOneRelation)
    {
        const struct
        {
            const char* sql;
            const char* expected;
        } cases[] = {
            {"SELECT a, p, pv.q FROM t PIVOT (SUM(b) FOR c IN ('p', 'q')) pv", "built"},
            {"SELECT b FROM t PIVOT (SUM(b) FOR c IN ('p')) pv", "ColumnNotFound b"},
            {"SELECT t.a FROM t PIVOT (SUM(b) FOR c IN ('p')) pv", "MultiPartColNameNotBound t.a"},
            {"SELECT x FROM t PIVOT (SUM(b) FOR c IN ('x')) pv CROSS JOIN u", "NonUniqueColRef x"},
            {"SELECT pv.x, k FROM t PIVOT (SUM(b) FOR c IN ('x')) pv JOIN u ON pv.a = u.a", "built"},
            {"SELECT * FROM t PIVOT (SUM(b) FOR c IN ('p')) pv WHERE p > 1", "built"},
            // Column aliases rename the pivot's columns for the rest of the query.
            {"SELECT g, pv.m FROM t PIVOT (SUM(b) FOR c IN ('p')) AS pv (g, m)", "built"},
            {"SELECT p FROM t PIVOT (SUM(b) FOR c IN ('p')) AS pv (g, m)", "ColumnNotFound p"},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, Build(c.sql)) << c.sql;
        }
    }

    TEST_F(AEPivotBuilderTest, UnpivotColumnsFollowThePassedThroughOnes)
    {
        const struct
        {
            const char* from;
            const char* expected;
            bool includeNulls;
        } cases[] = {
            {"u UNPIVOT (val FOR n IN (x, y)) up", "up(a k val n)", false},
            {"u UNPIVOT INCLUDE NULLS (val FOR n IN (x, y)) up", "up(a k val n)", true},
            {"u UNPIVOT EXCLUDE NULLS (val FOR n IN (x, y)) up", "up(a k val n)", false},
            {"u UNPIVOT (val FOR n IN (x AS 'first', y AS 'second')) up", "up(a k val n)", false},
            {"u UNPIVOT ((v1, v2) FOR n IN ((x, y) AS 'one', (k, a) AS 'two')) up", "up(v1 v2 n)", false},
            {"u UNPIVOT ((v1, v2) FOR (n, m) IN ((x, y) AS (1, 'p'), (k, a) AS (2, 'q'))) up",
             "up(v1 v2 n m)", false},
            {"u UNPIVOT (val FOR n IN (x))", "<30>(a y k val n)", false},
            {"(SELECT x, y FROM u) d UNPIVOT (val FOR n IN (x, y)) up", "up(val n)", false},
            // The group columns must be the operand's.
            {"u UNPIVOT (val FOR n IN (zz)) up", "ColumnNotFound zz", false},
            {"u UNPIVOT (val FOR n IN (o.v)) up", "MultiPartColNameNotBound o.v", false},
            {"(u CROSS JOIN o) UNPIVOT (val FOR n IN (x, v)) up", "InvalidOperation GetAsNamedRelationalExpr", false},
            // Nothing aggregates inside an UNPIVOT.
            {"u UNPIVOT (val FOR n IN (x AS SUM(y))) up", "AggrFunctionNotInSelListOrHaving", false},
            {"t, o UNPIVOT (val FOR n IN (v)) t", "TableOrCorNameNotUnique t", false},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, From(c.from)) << c.from;
            if (!m_relation.IsNull() && (AE_NT_RX_UNPIVOT == m_relation->GetNodeType()))
            {
                EXPECT_EQ(c.includeNulls, static_cast<AEUnpivot&>(*m_relation).IncludeNulls()) << c.from;
            }
        }
        ASSERT_EQ("up(val n)", From("(SELECT x, y FROM u) d UNPIVOT (val FOR n IN (x, y)) up"));
        AEUnpivot& unpivot = static_cast<AEUnpivot&>(*m_relation);
        ASSERT_EQ(AE_NT_RX_SUBQUERY, unpivot.GetOperand()->GetNodeType());
        EXPECT_TRUE(static_cast<AESubQuery*>(unpivot.GetOperand())->IsInUnpivotClause());
        ASSERT_EQ(2u, unpivot.GetUnpivotGroupDefinitionList()->GetChildCount());
        EXPECT_EQ("d.1", BoundTo(*unpivot.GetUnpivotGroupDefinitionList()->GetGroup(1)->GetColumns()->GetChild(0)));
        EXPECT_FALSE(unpivot.GetUnpivotGroupDefinitionList()->GetGroup(1)->HasAlias());
    }

    // A group column that resolves in an enclosing query is no column of the operand.
    TEST_F(AEPivotBuilderTest, AnUnpivotGroupColumnOfTheEnclosingQueryIsRefused)
    {
        EXPECT_EQ("ColumnNotReferToUnpivotOperand b",
                  Build("SELECT (SELECT n FROM o UNPIVOT (val FOR n IN (v, b)) up) FROM t"));
        EXPECT_EQ("built", Build("SELECT (SELECT n FROM o UNPIVOT (val FOR n IN (v)) up) FROM t"));
        EXPECT_EQ("built", Build("SELECT n, val, a FROM u UNPIVOT (val FOR n IN (x, y)) up"));
        EXPECT_EQ("ColumnNotFound x", Build("SELECT x FROM u UNPIVOT (val FOR n IN (x, y)) up"));
    }

    TEST_F(AEPivotBuilderTest, RefusesMalformedClauses)
    {
        m_scope = AEQueryScope::CreateQueryScope(m_tableEngine);
        PSNonTerminalParseNode* pivot =
            FindNode(Parse("SELECT * FROM t PIVOT (SUM(b) FOR c IN ('p')) pv"), PS_NT_PIVOT_CLAUSE)
                ->GetAsNonTerminalParseNode();
        PSNonTerminalParseNode* unpivot =
            FindNode(Parse("SELECT * FROM u UNPIVOT (val FOR n IN (x)) up"), PS_NT_UNPIVOT_CLAUSE)
                ->GetAsNonTerminalParseNode();
        ASSERT_NE(nullptr, pivot);
        ASSERT_NE(nullptr, unpivot);
        const std::string pivotBuilt = BuilderRefusal([&] { AEPivotBuilder(m_scope).Build(pivot); });
        EXPECT_EQ("", pivotBuilt);
        // Each list of a clause, in turn, a null node or a list of another kind.
        for (size_t child : {0, 1, 2})
        {
            for (PSParseNode* replacement : {Null(), static_cast<PSParseNode*>(Node(PS_NT_SELECT_LIST))})
            {
                PSParseNode* kept = pivot->GetChild(child);
                pivot->SetChild(child, replacement);
                EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] {
                              AEPivotBuilder(AEQueryScope::CreateQueryScope(m_tableEngine)).Build(pivot);
                          }))
                    << child;
                pivot->SetChild(child, kept);
            }
        }
        for (size_t child : {1, 2, 3})
        {
            for (PSParseNode* replacement : {Null(), static_cast<PSParseNode*>(Node(PS_NT_SELECT_LIST))})
            {
                PSParseNode* kept = unpivot->GetChild(child);
                unpivot->SetChild(child, replacement);
                EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] {
                              AEUnpivotBuilder(AEQueryScope::CreateQueryScope(m_tableEngine)).Build(unpivot);
                          }))
                    << child;
                unpivot->SetChild(child, kept);
            }
        }
        // The NULLS option is a flag; a measure column a name.
        {
            PSParseNode* kept = unpivot->GetChild(0);
            unpivot->SetChild(0, Node(PS_NT_SELECT_LIST));
            EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] {
                          AEUnpivotBuilder(AEQueryScope::CreateQueryScope(m_tableEngine)).Build(unpivot);
                      }));
            unpivot->SetChild(0, kept);
            PSParseNode* measures = unpivot->GetChild(1);
            PSParseNode* name = measures->GetChild(0);
            measures->SetChild(0, Null());
            EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] {
                          AEUnpivotBuilder(AEQueryScope::CreateQueryScope(m_tableEngine)).Build(unpivot);
                      }));
            measures->SetChild(0, name);
        }
        EXPECT_EQ("", BuilderRefusal([&] { AEUnpivotBuilder(AEQueryScope::CreateQueryScope(m_tableEngine)).Build(unpivot); }));
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { AEPivotBuilder(m_scope).Build(unpivot); }));
        EXPECT_EQ("InvalidParseTree", BuilderRefusal([&] { AEUnpivotBuilder(m_scope).Build(pivot); }));
        EXPECT_EQ("InvalidParseTree",
                  BuilderRefusal([&] { AEPivotBuilder(m_scope).Build(Node(PS_NT_PIVOT_CLAUSE, {Null()})); }));
        EXPECT_EQ("InvalidArgument", Raised([] { AEPivotBuilder(SharedPtr<AEQueryScope>()); }));
        EXPECT_EQ("InvalidArgument", Raised([] { AEUnpivotBuilder(SharedPtr<AEQueryScope>()); }));
    }

    // Copies of built pivots and unpivots stand alone once their sources are gone.
    TEST_F(AEPivotBuilderTest, ClonesOutliveTheirSources)
    {
        for (const char* from : {"t PIVOT (SUM(b) AS s FOR c IN ('p', 'q')) pv",
                                 "u UNPIVOT (val FOR n IN (x AS 'first', y AS 'second')) up"})
        {
            const std::string shape = From(from);
            AutoPtr<AERelationalExpr> copy(m_relation->Clone());
            EXPECT_TRUE(copy->IsEquivalent(m_relation.Get())) << from;
            EXPECT_EQ(nullptr, copy->GetParent()) << from;
            m_relation = AutoPtr<AERelationalExpr>();
            m_roots.clear();
            EXPECT_EQ(shape, Named(*copy)) << from;
        }
    }
}
}

namespace RelationalTest
{
namespace
{
    class ClauseDepthTest : public AEPivotBuilderTest
    {
    protected:
        // in_levels clauses, each over a join of the one before with another table.
        static std::string Nested(size_t in_levels, const std::string& in_clause)
        {
            std::string from = "o j0";
            for (size_t i = 1; i <= in_levels; ++i)
            {
                const std::string level = std::to_string(i);
                from = "(" + from + " CROSS JOIN t j" + level + ") " + in_clause + " p" + level;
            }
            return from;
        }

        // The refusal of the FROM list in_from built on a 1 MiB stack, the key of an engine error.
        std::string BuildOnSmallStack(const std::string& in_from)
        {
            PSParseNode* list = FindNode(Parse("SELECT * FROM " + in_from), PS_NT_TABLE_REFERENCE_LIST);
            std::string refusal;
            TalvoTest::OnSmallStack([&] {
                try
                {
                    refusal = BuilderRefusal([&] {
                        AETableRefListBuilder(AEQueryScope::CreateQueryScope(m_tableEngine)).Build(list);
                    });
                }
                catch (const SESqlEngineException& e)
                {
                    refusal = TextOf(e.GetMessageKeyOrText());
                }
            });
            return refusal;
        }
    };

    // A clause over a join is refused once built, so the builders go down every level first:
    // nested deeper than the stack holds, the statement is refused before the stack runs out.
    TEST_F(ClauseDepthTest, ClausesNestedPastTheStackAreRefused)
    {
        for (const char* clause : {"PIVOT (SUM(v) FOR v IN (1))", "UNPIVOT (w FOR n IN (v))"})
        {
            // The parser accepts 9,981 levels of this (its own stack ends there), but takes long to;
            // the builders refuse past the same level of the stack whatever the depth beyond.
            const size_t levels = 2000;
            EXPECT_EQ("StatementNestedTooDeeply", BuildOnSmallStack(Nested(levels, clause))) << clause;
            EXPECT_EQ("InvalidOperation GetAsNamedRelationalExpr", BuildOnSmallStack(Nested(3, clause))) << clause;
        }
    }
}
}
