#pragma once
// The execution-tree log ("ETree.log" when the engine's tree-log property is on): one bare,
// indented line per node, beside ordinary log lines.

#include "Support/Logging/DSILog.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETNode;

    class ETTreeLog : public DSI::DSILog
    {
    public:
        /// At TRACE level, for records of the "Talvo::SQLEngine" namespace.
        explicit ETTreeLog(const Support::talvo_wstring& in_fileName);

        /// A DEBUG record is its message alone and a newline; others keep the common layout.
        void FormatLogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                           const char* in_functionName, const char* in_message, std::string& out_line) override;

        /// Writes the tree, one DEBUG line a node, indented four blanks a level and followed by
        /// the node's address.
        virtual void DumpToLog(ETNode* in_root);

        /// The tree as text: one line a node, indented four blanks a level, without a newline
        /// after the last.
        Support::talvo_wstring DumpToString(ETNode* in_root);
    };

    class ETTreeLogVisitor : public ETNodeVisitor
    {
    public:
        explicit ETTreeLogVisitor(ETTreeLog& in_log) : m_log(in_log), m_curLevel(0) {}

        void SetCurLevel(size_t in_level) { m_curLevel = in_level; }

        /// Writes the node's line at the current level.
        void DefaultVisit(ETNode* in_node) override;

    private:
        ETTreeLog& m_log;
        size_t m_curLevel;
    };
}
}
