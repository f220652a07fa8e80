#pragma once
// Debugging dumps of an algebra tree: an indented outline of the nodes' log strings, and a
// GraphViz graph of the nodes and their children.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/Logging/DSILog.h"
#include "Support/PlatformAbstraction/TextFile.h"

#include <map>
#include <string>

namespace Talvo
{
namespace SQLEngine
{
    /// The outline: each node's log string on a line of its own, four blanks further in than its
    /// parent's. The file is placed as the file logs are; every level is written.
    class AETreeLog : public DSI::DSILog
    {
    public:
        explicit AETreeLog(const Support::talvo_wstring& in_fileName);

        void DumpToLog(AENode* in_root);

        /// A debug line is the message alone; other levels take the common layout.
        void FormatLogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                           const char* in_functionName, const char* in_message, std::string& out_line) override;
    };

    class AETreeLogVisitor : public AENodeVisitor
    {
    public:
        explicit AETreeLogVisitor(AETreeLog& in_log) : m_log(in_log), m_curLevel(0) {}

        void SetCurLevel(size_t in_level) { m_curLevel = in_level; }

        void DefaultVisit(AENode* in_node) override;

    private:
        AETreeLog& m_log;
        size_t m_curLevel;
    };

    /// The graph, in a file of the "LogPath" folder that only its owner may read, created anew
    /// (never through a symbolic link).
    class AEGraphVizLog
    {
    public:
        /// A file that cannot be created throws the file's "CannotOpenFile" error.
        explicit AEGraphVizLog(const Support::talvo_wstring& in_fileName);

        /// in_root must not be null (an assertion).
        void DumpToLog(AENode* in_root);

        void LogLine(const std::string& in_line);

    private:
        Support::TextFile m_file;
    };

    /// Two lines per child of each node visited: the edge to the child and the child's label.
    /// Nodes are numbered in the order the dump meets them.
    class AEGraphVizLogVisitor : public AENodeVisitor
    {
    public:
        explicit AEGraphVizLogVisitor(AEGraphVizLog& in_log) : m_log(in_log) {}

        void DefaultVisit(AENode* in_node) override;

    private:
        std::string Identifier(AENode* in_node);

        AEGraphVizLog& m_log;
        std::map<const AENode*, size_t> m_numbers;
    };
}
}
