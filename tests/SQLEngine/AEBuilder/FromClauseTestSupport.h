#pragma once
// For the FROM-clause builder tests: FROM lists and hand-made parse nodes built in a scope of
// their own, with a one-column table o beside t and u.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"

#include "SQLEngine/AEBuilder/Relational/AETableRefListBuilder.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParser.h"

#include <functional>
#include <memory>

namespace RelationalTest
{
    class FromClauseTest : public BuilderTest
    {
    protected:
        FromClauseTest()
        {
            // One column, so that thousands of them fit in a join.
            m_tableEngine.m_tables.push_back({"main", "s", "o", {{"v", SQL_INTEGER}}});
        }

        /// The root of in_sql's parse tree, kept until the test ends.
        PSParseNode* Parse(const std::string& in_sql)
        {
            m_roots.emplace_back(PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            return m_roots.back()->GetRootNode();
        }

        /// The FROM list in_from of "SELECT *" built in a new top-level scope, m_scope, into
        /// m_relation: in_shape of it, or the refusal.
        std::string From(const std::string& in_from, const std::function<std::string(AERelationalExpr&)>& in_shape)
        {
            PSParseNode* list = FindNode(Parse("SELECT * FROM " + in_from), PS_NT_TABLE_REFERENCE_LIST);
            EXPECT_NE(nullptr, list) << in_from;
            m_relation = AutoPtr<AERelationalExpr>();
            m_scope = AEQueryScope::CreateQueryScope(m_tableEngine);
            std::string shape;
            const std::string refusal = BuilderRefusal([&] {
                AETableRefListBuilder builder(m_scope);
                m_relation = builder.Build(list);
                shape = in_shape(*m_relation);
            });
            return refusal.empty() ? shape : refusal;
        }

        /// A node made by hand, owned by the test (parse nodes do not own their children).
        PSNonTerminalParseNode* Node(PSNonTerminalType in_type, std::vector<PSParseNode*> in_children = {})
        {
            PSNonTerminalParseNode* node = new PSNonTerminalParseNode(in_type);
            m_nodes.emplace_back(node);
            for (PSParseNode* child : in_children)
            {
                node->AddChild(child);
            }
            return node;
        }

        PSParseNode* Null()
        {
            m_nodes.emplace_back(new PSNullParseNode());
            return m_nodes.back().get();
        }

        std::vector<std::unique_ptr<PSRootParseNode>> m_roots;
        std::vector<std::unique_ptr<PSParseNode>> m_nodes;
        SharedPtr<AEQueryScope> m_scope;
        AutoPtr<AERelationalExpr> m_relation;
    };
}
