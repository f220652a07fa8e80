/*
 * Writes an algebra tree as text in two forms, an indented outline and a GraphViz graph. Each
 * DumpToLog walks the tree in pre-order and passes every node to a visitor that lives for that one
 * dump. The outline's visitor must be told the level before each visit, while the graph's visitor
 * keeps the numbers it has given to nodes. Outline lines go through the DSILog formatting, graph
 * lines straight to the text file.
 */
#include "SQLEngine/AETree/AETreeLog.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    const char* const LOG_NAMESPACE = "Talvo::SQLEngine";

    std::string Utf8(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(Support::ENC_UTF8);
    }
}

AETreeLog::AETreeLog(const talvo_wstring& in_fileName) : DSILog(in_fileName)
{
    SetLogLevel(Support::LOG_TRACE);
    SetLogNamespace(LOG_NAMESPACE);
}

void AETreeLog::DumpToLog(AENode* in_root)
{
    AETreeLogVisitor visitor(*this);
    AETreeWalker walker(in_root);
    while (walker.HasMore())
    {
        // The level belongs to the node GetNext is about to return, so it must be read first.
        // After GetNext it would be the level of the following node.
        visitor.SetCurLevel(walker.GetNextLevel());
        walker.GetNext()->AcceptVisitor(visitor);
    }
}

void AETreeLog::FormatLogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                              const char* in_functionName, const char* in_message, std::string& out_line)
{
    // DefaultVisit logs at debug level, so the outline gets no prefix that would disturb its
    // indentation.
    if (Support::LOG_DEBUG == in_level)
    {
        out_line = in_message;
        out_line += "\n";
        return;
    }
    DSILog::FormatLogLine(in_level, in_namespace, in_className, in_functionName, in_message, out_line);
}

void AETreeLogVisitor::DefaultVisit(AENode* in_node)
{
    const std::string text = Utf8(in_node->GetLogString());
    // The format right-aligns the text in this width, which leaves four blanks per level. At level
    // 2, "AEAnd" has 5 bytes, so the width is 13 and 8 blanks come first.
    const int width = Support::talvo_number_cast<int>(m_curLevel * 4 + text.size());
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, "AETreeLogVisitor", "DefaultVisit", "%*s", width, text.c_str());
}

AEGraphVizLog::AEGraphVizLog(const talvo_wstring& in_fileName)
    : m_file(talvo_wstring(Support::TalvoSettingReader::GetLogPath()) + in_fileName, Support::OPENMODE_WRITEONLY,
             nullptr, true, true)
{
}

void AEGraphVizLog::DumpToLog(AENode* in_root)
{
    TALVO_ASSERT(in_root);
    LogLine("digraph query {");
    AEGraphVizLogVisitor visitor(*this);
    AETreeWalker walker(in_root);
    while (walker.HasMore())
    {
        walker.GetNext()->AcceptVisitor(visitor);
    }
    LogLine("}");
}

void AEGraphVizLog::LogLine(const std::string& in_line)
{
    m_file.WriteLine(in_line);
}

std::string AEGraphVizLogVisitor::Identifier(AENode* in_node)
{
    // A node met before keeps its number, since emplace leaves an existing entry alone. The first
    // node gets 1. The number keeps apart nodes whose log strings are equal.
    const size_t number = m_numbers.emplace(in_node, m_numbers.size() + 1).first->second;
    return "\"" + Utf8(in_node->GetLogString()) + std::to_string(number) + "\"";
}

void AEGraphVizLogVisitor::DefaultVisit(AENode* in_node)
{
    const size_t count = in_node->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        AENode* child = in_node->GetChild(i);
        if (nullptr == child)
        {
            continue;
        }
        // The parent is named before the child, so on first meeting it takes the lower number.
        const std::string node = Identifier(in_node);
        const std::string target = Identifier(child);
        m_log.LogLine(node + " -> " + target);
        m_log.LogLine(target + "[label = \"" + Utf8(child->GetLogString()) + "\"]");
    }
}
}
}
