#pragma once
// For the ORDER BY and set-operation tests: a built statement's relations as one line, and
// statements built from SQL into that line or the refusal.

#include "SQLEngine/AEBuilder/BuilderTestSupport.h"

#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESetOperation.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"

#include <string>

namespace RelationalTest
{
    /// A row-limit value: a literal's text, else its kind.
    inline std::string LimitText(const AEValueExpr* in_value)
    {
        if (nullptr == in_value)
        {
            return "";
        }
        if (AE_NT_VX_LITERAL == in_value->GetNodeType())
        {
            return TextOf(in_value->GetAsLiteral()->GetLiteralValue());
        }
        const std::string text = TextOf(in_value->GetLogString());
        return text.substr(0, text.find(':'));
    }

    /// Relations by kind without the AE prefix: a projection lists its items' names, a scalar
    /// subquery among them as SQ(...) with * when correlated; a sort its keys (position, a or d)
    /// and the columns it shows; a top its values; a set operation its ALL; a named relation its
    /// name. Operands follow in brackets.
    inline std::string Outline(const AENode& in_node)
    {
        const AENodeType type = in_node.GetNodeType();
        std::string text = TextOf(in_node.GetLogString());
        text = text.substr(0, text.find(':'));
        if (0 == text.rfind("AE", 0))
        {
            text = text.substr(2);
        }
        // Without a WITH clause's number, which counts on across statements.
        text = text.substr(0, text.find(' '));
        if (AE_NT_RX_PROJECT == type)
        {
            const AEValueList* items = static_cast<const AEProject&>(in_node).GetProjectionList();
            text += "[";
            for (size_t i = 0; i < items->GetChildCount(); ++i)
            {
                const AEValueExpr* item = items->GetChild(i)->GetAsValueExpr();
                talvo_wstring name;
                item->GetName(name);
                text += ((0 == i) ? "" : " ") + TextOf(name);
                const AENode* value = (AE_NT_VX_RENAME == item->GetNodeType()) ? item->GetChild(0) : item;
                if (AE_NT_VX_VALUE_SUBQUERY == value->GetNodeType())
                {
                    const AEValueSubQuery* subQuery = static_cast<const AEValueSubQuery*>(value);
                    text += std::string("=SQ") + (subQuery->IsCorrelated() ? "*" : "") + "(" +
                            Outline(*value->GetChild(0)) + ")";
                }
            }
            text += "]";
        }
        if ((AE_NT_RX_SORT == type) || (AE_NT_RX_TOPNSORT == type))
        {
            const AESort& sort = static_cast<const AESort&>(in_node);
            text += "{";
            for (const SESortSpec& spec : sort.GetSortSpecs())
            {
                text += std::to_string(spec.m_column) + (spec.m_isAscending ? "a" : "d") + " ";
            }
            text += "/" + std::to_string(const_cast<AESort&>(sort).GetColumnCount()) + "}";
        }
        if (AE_NT_RX_TOPNSORT == type)
        {
            const AETopNSort& top = static_cast<const AETopNSort&>(in_node);
            text += " top " + LimitText(top.GetTopValueExpr());
            text += (nullptr == top.GetSkipValueExpr()) ? "" : " skip " + LimitText(top.GetSkipValueExpr());
        }
        if (AE_NT_RX_TOP == type)
        {
            const AETop& top = static_cast<const AETop&>(in_node);
            text += " " + LimitText(top.GetTopValueExpr());
            text += (nullptr == top.GetSkipValueExpr()) ? "" : " skip " + LimitText(top.GetSkipValueExpr());
        }
        if ((AE_NT_RX_UNION == type) || (AE_NT_RX_EXCEPT == type) || (AE_NT_RX_INTERSECT == type))
        {
            text += static_cast<const AESetOperation&>(in_node).IsAllOptPresent() ? " ALL" : "";
        }
        if ((AE_NT_RX_TABLE == type) || (AE_NT_RX_SUBQUERY == type) || (AE_NT_RX_COMMON_TABLE_EXPR == type))
        {
            talvo_wstring name;
            const_cast<AENode&>(in_node).GetAsRelationalExpr()->GetAsNamedRelationalExpr()->GetTableName(name);
            text += " " + TextOf(name);
            if ((AE_NT_RX_SUBQUERY == type) && static_cast<const AESubQuery&>(in_node).IsCorrelated())
            {
                text += "*";
            }
        }
        std::string operands;
        for (size_t i = 0; i < in_node.GetChildCount(); ++i)
        {
            const AENode* child = in_node.GetChild(i);
            if (child->IsRelationalExpr())
            {
                operands += (operands.empty() ? "" : ", ") + Outline(*child);
            }
        }
        return operands.empty() ? text : text + "(" + operands + ")";
    }

    class BuiltTreeTest : public BuilderTest
    {
    protected:
        /// The engine statements are built over.
        DSIExtSqlDataEngine* m_buildEngine = &m_tableEngine;

        /// The outline of in_sql's query (the relation under the query statement), or the refusal.
        std::string Tree(const std::string& in_sql)
        {
            std::string outline;
            const std::string refusal = BuilderRefusal([&] {
                std::unique_ptr<PSRootParseNode> root(
                    PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
                AutoPtr<AEStatement> statement = AEAetBuilder::Build(root->GetRootNode(), m_buildEngine);
                outline = Outline(*statement->GetChild(0));
            });
            return refusal.empty() ? outline : refusal;
        }
    };
}
