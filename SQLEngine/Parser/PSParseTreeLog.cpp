/*
 * Walks a parse tree and sends each node to a log visitor, which writes its line back through this
 * same log as a debug record. Debug records therefore skip the usual layout, which would otherwise
 * break the indentation of the tree.
 */
#include "SQLEngine/Parser/PSParseTreeLog.h"

#include "SQLEngine/Parser/PSParseNode.h"
#include "SQLEngine/Parser/PSParseTreeLogVisitor.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
PSParseTreeLog::PSParseTreeLog(const Support::talvo_wstring& in_fileName) : DSI::DSILog(in_fileName)
{
    SetLogLevel(Support::LOG_TRACE);
    SetLogNamespace("Talvo::SQLEngine");
}

void PSParseTreeLog::FormatLogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                                   const char* in_functionName, const char* in_message, std::string& out_line)
{
    if (Support::LOG_DEBUG == in_level)
    {
        out_line = in_message;
        out_line += "\n";
        return;
    }
    DSI::DSILog::FormatLogLine(in_level, in_namespace, in_className, in_functionName, in_message, out_line);
}

void PSParseTreeLog::DumpParseTreeToLog(PSParseNode* in_root)
{
    PSParseTreeLogVisitor visitor(this);
    std::vector<PSParseNode*> stack;
    stack.push_back(in_root);
    while (!stack.empty())
    {
        PSParseNode* node = stack.back();
        stack.pop_back();
        node->AcceptVisitor(visitor);
        if (PS_DT_PARENT == node->GetDataType())
        {
            // Pushed last to first, so that the first child is popped next and its whole subtree
            // comes before its sibling. The visitor's indentation depends on this order.
            for (size_t i = node->GetChildCount(); 0 < i; --i)
            {
                stack.push_back(node->GetChild(i - 1));
            }
        }
    }
}
}
}
