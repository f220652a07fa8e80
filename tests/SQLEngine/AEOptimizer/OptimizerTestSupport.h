#pragma once
// A statement built over the builders' fixture engine with chosen data-engine properties, and
// the optimizer run over it.

#include "SQLEngine/AEManipulator/ManipulatorTestSupport.h"

#include "SQLEngine/AEOptimizer/AEPassdownOpOptimizer.h"
#include "SQLEngine/AEOptimizer/AETalvoOptimizer.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace OptimizerTest
{
    using namespace ManipulatorTest;

    /// A data-engine property as a key and its text, or its number for the dump mask.
    struct EngineProperty
    {
        DSIExtDataEnginePropertyKey key;
        std::string text;
        talvo_uint32 number = 0;
    };

    /// The tree as an outline, two blanks a level: each node's log string, a relation's column
    /// count, an aggregate's name; a proxy column as its number alone.
    inline std::string Outline(const AENode* in_root)
    {
        std::string out;
        std::vector<std::pair<const AENode*, size_t>> work{{in_root, 0}};
        while (!work.empty())
        {
            const AENode* node = work.back().first;
            const size_t depth = work.back().second;
            work.pop_back();
            out.append(2 * depth, ' ');
            if (AE_NT_VX_PROXY_COLUMN == node->GetNodeType())
            {
                out += "AEProxyColumn " + std::to_string(static_cast<const AEProxyColumn*>(node)->GetColumnNum()) + "\n";
                continue;
            }
            out += TextOf(node->GetLogString());
            if (node->IsRelationalExpr())
            {
                out += " | columns " + std::to_string(node->GetAsRelationalExpr()->GetColumnCount());
            }
            else if ((AE_NT_VX_AGGR_FN == node->GetNodeType()) || (AE_NT_VX_CUSTOM_AGGR_FN == node->GetNodeType()))
            {
                talvo_wstring name;
                node->GetAsValueExpr()->GetName(name);
                out += " \"" + TextOf(name) + "\"";
            }
            out += "\n";
            for (size_t i = node->GetChildCount(); i > 0; --i)
            {
                if (nullptr != node->GetChild(i - 1))
                {
                    work.emplace_back(node->GetChild(i - 1), depth + 1);
                }
            }
        }
        return out;
    }

    /// The relational shape of a tree with its conditions written out, for the filter tests:
    /// Project(Select(x; a.b = 1)), Join LEFT(x, y; cond), Cross(x, y), a table by its name.
    inline std::string Shape(const AENode* in_node)
    {
        const auto name = [](const AENode* in_relation) {
            talvo_wstring text;
            const_cast<AENode*>(in_relation)->GetAsRelationalExpr()->GetAsNamedRelationalExpr()->GetTableName(text);
            return TextOf(text);
        };
        switch (in_node->GetNodeType())
        {
            case AE_NT_RX_TABLE:
                return name(in_node);
            case AE_NT_RX_SUBQUERY:
                return "Sub " + name(in_node) + "(" + Shape(in_node->GetChild(0)) + ")";
            case AE_NT_RX_COMMON_TABLE_EXPR:
                return "Cte " + name(in_node);
            case AE_NT_RX_COMMON_TABLE_EXPR_SCOPE:
                // The WITH clause, then the query reading it.
                return "With(" + Shape(in_node->GetChild(1)) + ")";
            case AE_NT_RX_PIVOT:
                return "Pivot " + name(in_node) + "(" + Shape(in_node->GetChild(0)) + ")";
            case AE_NT_RX_PROJECT:
                return "Project(" + Shape(in_node->GetChild(0)) + ")";
            case AE_NT_RX_AGGREGATE:
                return "Aggregate(" + Shape(in_node->GetChild(0)) + ")";
            case AE_NT_RX_SELECT:
                return "Select(" + Shape(in_node->GetChild(0)) + "; " + Shape(in_node->GetChild(1)) + ")";
            case AE_NT_RX_CROSSJOIN:
                return "Cross(" + Shape(in_node->GetChild(0)) + ", " + Shape(in_node->GetChild(1)) + ")";
            case AE_NT_RX_JOIN:
            {
                static const char* const types[] = {"INNER", "LEFT", "RIGHT", "FULL"};
                const AEJoin* join = static_cast<const AEJoin*>(in_node);
                return std::string("Join ") + types[join->GetJoinType()] + "(" + Shape(in_node->GetChild(0)) + ", " +
                       Shape(in_node->GetChild(1)) + "; " + Shape(join->GetJoinCond()) + ")";
            }
            case AE_NT_BX_AND:
                return "(" + Shape(in_node->GetChild(0)) + " AND " + Shape(in_node->GetChild(1)) + ")";
            case AE_NT_BX_OR:
                return "(" + Shape(in_node->GetChild(0)) + " OR " + Shape(in_node->GetChild(1)) + ")";
            case AE_NT_BX_NOT:
                return "NOT " + Shape(in_node->GetChild(0));
            case AE_NT_BX_BOOLEAN_TRUE:
                return "TRUE";
            case AE_NT_BX_EXISTS:
                return "EXISTS";
            case AE_NT_BX_COMPARISON:
            {
                static const char* const ops[] = {"=", "<>", ">", ">=", "<", "<="};
                return Shape(in_node->GetChild(0)) + " " + ops[static_cast<const AEComparison*>(in_node)->GetComparisonOp()] +
                       " " + Shape(in_node->GetChild(1));
            }
            case AE_NT_BX_IN:
                return Shape(in_node->GetChild(0)) + " IN " +
                       ((AE_NT_RX_SUBQUERY == in_node->GetChild(1)->GetNodeType()) ? "(query)" : "(list)");
            case AE_NT_VALUELIST:
                return (1 == in_node->GetChildCount()) ? Shape(in_node->GetChild(0)) : "(list)";
            case AE_NT_VX_COLUMN:
            {
                const AEColumn* column = static_cast<const AEColumn*>(in_node);
                talvo_wstring column_name;
                column->GetName(column_name);
                return (column->GetNamedRelationalExpr() ? name(column->GetNamedRelationalExpr()) : "?") + "." +
                       TextOf(column_name);
            }
            case AE_NT_VX_LITERAL:
                return TextOf(static_cast<const AELiteral*>(in_node)->GetLiteralValue());
            case AE_NT_VX_PROXY_COLUMN:
                return "proxy";
            case AE_NT_STMT_QUERY:
                return Shape(in_node->GetChild(0));
            default:
                return TextOf(in_node->GetLogString());
        }
    }

    /// The columns whose relation is not a node of the tree under in_root, as "name" lines:
    /// columns moved with a rewrite must point at the relation that replaced theirs.
    inline std::string StrayColumns(AENode* in_root)
    {
        std::set<const AENode*> nodes;
        std::vector<AEColumn*> columns;
        for (AETreeWalker walker(in_root); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            nodes.insert(node);
            if (AE_NT_VX_COLUMN == node->GetNodeType())
            {
                columns.push_back(node->GetAsValueExpr()->GetAsColumn());
            }
        }
        std::string out;
        for (AEColumn* column : columns)
        {
            if ((nullptr != column->GetNamedRelationalExpr()) && (0 == nodes.count(column->GetNamedRelationalExpr())))
            {
                out += TextOf(column->GetLogString()) + "\n";
            }
        }
        return out;
    }

    /// The statement of in_sql, built after the properties are set (the context copies them).
    class Statement
    {
    public:
        explicit Statement(const std::string& in_sql, const std::vector<EngineProperty>& in_properties = {})
        {
            for (const EngineProperty& property : in_properties)
            {
                m_world.m_engine.SetProperty(
                    property.key, (DSIEXT_DATAENGINE_LOG_AETREE == property.key)
                                      ? AttributeData::MakeNewUInt32AttributeData(property.number).Detach()
                                      : AttributeData::MakeNewWStringAttributeData(talvo_wstring(property.text)).Detach());
            }
            if (!in_sql.empty())
            {
                m_refusal = m_world.Build(in_sql);
            }
        }

        /// Builds in_sql without printing it (a printed tree of the parser's depth is quadratic
        /// in size); a refusal is raised.
        void BuildUnprinted(const std::string& in_sql)
        {
            m_world.m_root.reset(PSParser::Parse(&m_world.m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            m_world.m_built = AEAetBuilder::Build(m_world.m_root->GetRootNode(), &m_world.m_engine);
        }

        AEStatement* Root() { return m_world.m_built.Get(); }

        DSIExtDataEngineContext& Context() { return *m_world.m_engine.GetContext(); }

        std::string Print() { return Root() ? PrintAet(Root(), nullptr) : m_refusal; }

        /// The pass-down pass alone over in_factory.
        void Passdown(DSIExtOperationHandlerFactory* in_factory = nullptr)
        {
            AEPassdownOpOptimizer(in_factory).Optimize(Root());
        }

        /// An executor context over the statement's data-engine context, its pass-down
        /// information and in_factory (null: none, as in this driver). It keeps the executor's
        /// address alone.
        std::unique_ptr<DSIExtExecutorContext> ExecutorContext(DSIExtOperationHandlerFactory* in_factory = nullptr)
        {
            std::unique_ptr<DSIExtExecutorContext> context(new DSIExtExecutorContext(
                m_world.m_engine.GetContext(), reinterpret_cast<DSIExtQueryExecutor*>(&m_executorStandIn)));
            context->SetPassdownInformation(&m_passdown);
            context->SetOperationHandlerFactory(in_factory);
            return context;
        }

        /// The optimizer over in_factory (null: none, as in this driver).
        void Optimize(DSIExtOperationHandlerFactory* in_factory = nullptr)
        {
            AETalvoOptimizer(*ExecutorContext(in_factory), 1).Optimize(Root());
        }

        FixtureWorld m_world;
        DSIExtPassdownInformation m_passdown;
        std::string m_refusal;
        int m_executorStandIn = 0;
    };
}
