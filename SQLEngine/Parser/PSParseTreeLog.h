#pragma once
// The parse-tree log: every node of a parsed statement on a line of its own, indented four
// blanks per level of depth.

#include "Support/Logging/DSILog.h"

namespace Talvo
{
namespace SQLEngine
{
    class PSParseNode;

    class PSParseTreeLog : public DSI::DSILog
    {
    public:
        /// Writes every record (level trace) of namespace "Talvo::SQLEngine" to in_fileName.
        explicit PSParseTreeLog(const Support::talvo_wstring& in_fileName);

        /// A debug record is the bare message and a line break; other levels keep the common layout.
        void FormatLogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                           const char* in_functionName, const char* in_message, std::string& out_line) override;

        /// Writes the tree under in_root, walking it with an explicit stack.
        virtual void DumpParseTreeToLog(PSParseNode* in_root);
    };
}
}
