#pragma once
// Node tests shared by the SQL-92 generator's files.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParseNode.h"
#include "SQLEngine/Parser/PSSqlSyntax.h"

namespace Talvo
{
namespace SQLEngine
{
namespace Sql92
{
    inline bool IsNullNode(PSParseNode* in_node)
    {
        return PS_DT_NULL == in_node->GetDataType();
    }

    inline bool IsNonTerminal(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        return (nullptr != in_node) && (PS_DT_PARENT == in_node->GetDataType()) &&
               (in_type == in_node->GetNonTerminalType());
    }

    inline bool IsFlag(PSParseNode* in_node, PSFlagValue in_value)
    {
        return (PS_DT_FLAG == in_node->GetDataType()) && (in_value == in_node->GetFlagValue());
    }

    inline bool IsIdentifier(PSParseNode* in_node)
    {
        return PS_DT_IDENTIFIER == in_node->GetDataType();
    }

    /// The condition holds, else SEInvalidArgumentException.
    inline void RequireArgument(bool in_holds)
    {
        if (!in_holds)
        {
            SE_THROW_INVALID_ARG();
        }
    }

    /// The node is a non-terminal of the type, else SEInvalidArgumentException.
    inline void RequireNodeType(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        RequireArgument(IsNonTerminal(in_node, in_type));
    }

    /// The condition holds, else SEInvalidParseTreeException.
    inline void RequireTreeShape(bool in_holds)
    {
        if (!in_holds)
        {
            SE_THROW_INVALID_PT();
        }
    }

    inline Support::talvo_wstring Parenthesised(const Support::talvo_wstring& in_text)
    {
        return PS_LPAREN_STR() + in_text + PS_RPAREN_STR();
    }
}
}
}

/// The node is present (no null node in its place).
#define PS_IS_NOT_NULL_TYPE(node) (::Talvo::SQLEngine::PS_DT_NULL != (node)->GetDataType())
