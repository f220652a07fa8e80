/*
 * Turns a pre-order walk into indented lines without knowing any node's parent. Each visit
 * operation ends in WriteLogString, which writes at the current level and then works out the level
 * of the next node. The state carries over from node to node, so a skipped or reordered visit
 * would shift the lines after it.
 */
#include "SQLEngine/Parser/PSParseTreeLogVisitor.h"

#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParseTreeLog.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTrace.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
PSParseTreeLogVisitor::PSParseTreeLogVisitor(PSParseTreeLog* in_log, Support::talvo_wstring* out_string)
    : m_log(in_log), m_string(out_string), m_indentLevel(0), m_indentStack(1, 0)
{
}

void PSParseTreeLogVisitor::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitNullParseNode(PSNullParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitFlagParseNode(PSFlagParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitParameterParseNode(PSParameterParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitLiteralParseNode(PSLiteralParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitLiteralListParseNode(PSLiteralListParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::WriteLogString(PSParseNode* in_node)
{
    TALVO_ASSERT(in_node);
    const Support::talvo_wstring text = in_node->GetLogString();
    const int width = m_indentLevel * 4;
    // Tested before the conversion to UTF-8, which is wasted work when the record would not be
    // wanted.
    if ((nullptr != m_log) && ((Support::LOG_INFO < m_log->GetLogLevel()) || (3 <= talvo_trace_level())))
    {
        const std::string utf8 = text.GetAsAnsiString(Support::ENC_UTF8);
        // The field width is the indentation plus the text's length in bytes, so the padding is
        // exactly the indentation: at level 2, a text of 3 bytes gets a width of 11 and 8 leading
        // blanks.
        m_log->LogDebug("Talvo::SQLEngine", "PSParseTreeLogVisitor", "WriteLogString", "%*s",
                        width + static_cast<int>(utf8.size()), utf8.c_str());
    }
    if (nullptr != m_string)
    {
        *m_string += Support::talvo_wstring(' ', width);
        *m_string += text;
        *m_string += "\n";
    }
    AdjustIndentWidth(in_node);
}

void PSParseTreeLogVisitor::AdjustIndentWidth(PSParseNode* in_node)
{
    // The same test as in PSParseTreeLog::DumpParseTreeToLog: children that the walk does not
    // visit must not be counted.
    const size_t count = (PS_DT_PARENT == in_node->GetDataType()) ? in_node->GetChildCount() : 0;
    if (0 < count)
    {
        ++m_indentLevel;
        // The first child uses the new level at once, so only its siblings are stored. A root with
        // two leaves turns the stack from {0} to {0, 1}; the first leaf takes the 1, and the
        // second takes the 0.
        m_indentStack.insert(m_indentStack.end(), count - 1, m_indentLevel);
    }
    else if (!m_indentStack.empty())
    {
        m_indentLevel = m_indentStack.back();
        m_indentStack.pop_back();
    }
}
}
}
