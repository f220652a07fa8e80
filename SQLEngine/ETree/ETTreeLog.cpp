/*
 * Renders an execution tree as indented text, either as DEBUG records in the log or as one
 * returned string. Both ways follow ETTreeWalker; the log path passes each node to
 * ETTreeLogVisitor, whose DefaultVisit sends the padded line back through the log, where
 * FormatLogLine reduces it to the bare message. The level must be read before GetNext, which
 * already moves the walker on to the following node.
 */
#include "SQLEngine/ETree/ETTreeLog.h"

#include "SQLEngine/ETree/ETNode.h"
#include "SQLEngine/ETree/ETTreeWalker.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const char* const ET_TREE_LOG_NAMESPACE = "Talvo::SQLEngine";
    const size_t ET_TREE_LOG_INDENT_WIDTH = 4;

    // Costs a full extra walk, made only to size the vector in DumpToString; a null root fails the
    // assertion before the walker sees it.
    size_t CountNodes(ETNode* in_root)
    {
        TALVO_ASSERT(in_root);
        size_t count = 0;
        for (ETTreeWalker walker(in_root); walker.HasMore(); walker.GetNext())
        {
            ++count;
        }
        return count;
    }
}

ETTreeLog::ETTreeLog(const Support::talvo_wstring& in_fileName) : DSILog(in_fileName)
{
    SetLogLevel(Support::LOG_TRACE);
    SetLogNamespace(ET_TREE_LOG_NAMESPACE);
}

void ETTreeLog::FormatLogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                              const char* in_functionName, const char* in_message, std::string& out_line)
{
    if (Support::LOG_DEBUG != in_level)
    {
        DSILog::FormatLogLine(in_level, in_namespace, in_className, in_functionName, in_message, out_line);
        return;
    }
    out_line.assign(in_message);
    out_line.push_back('\n');
}

void ETTreeLog::DumpToLog(ETNode* in_root)
{
    ETTreeLogVisitor visitor(*this);
    for (ETTreeWalker walker(in_root); walker.HasMore();)
    {
        visitor.SetCurLevel(walker.GetNextLevel());
        walker.GetNext()->AcceptVisitor(&visitor);
    }
}

Support::talvo_wstring ETTreeLog::DumpToString(ETNode* in_root)
{
    std::vector<Support::talvo_wstring> lines;
    lines.reserve(CountNodes(in_root));
    for (ETTreeWalker walker(in_root); walker.HasMore();)
    {
        const size_t level = walker.GetNextLevel();
        lines.push_back(Support::talvo_wstring(std::string(ET_TREE_LOG_INDENT_WIDTH * level, ' ')) +
                        walker.GetNext()->GetLogString());
    }
    Support::talvo_wstring text;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (0 < i)
        {
            text += std::string("\n");
        }
        text += lines[i];
    }
    return text;
}

void ETTreeLogVisitor::DefaultVisit(ETNode* in_node)
{
    const std::string text = in_node->GetLogString().GetAsAnsiString(Support::ENC_UTF8);
    // The width pads on the left and so must include the text itself: 6 bytes at level 2 give 6 +
    // 4 * 2 = 14, printed as 8 blanks and the text. Both figures count UTF-8 bytes.
    const talvo_int32 width = Support::talvo_number_cast<talvo_int32>(text.size() + (ET_TREE_LOG_INDENT_WIDTH * m_curLevel));
    m_log.LogDebug(ET_TREE_LOG_NAMESPACE, "ETTreeLogVisitor", "DefaultVisit", "%*s (Node=%p)", width, text.c_str(),
                   static_cast<void*>(in_node));
}
}
}
