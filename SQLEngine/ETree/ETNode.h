#pragma once
// The base of every execution-tree node, and of the nodes that are opened, read and closed while
// the statement runs.

#include "SQLEngine/ETree/ETNodeType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETNodeIterator;
    class ETNodeVisitor;

    class ETNode
    {
    public:
        virtual ~ETNode() {}

        /// Calls the visitor's Visit operation of the node's family; a null visitor fails an
        /// assertion.
        virtual void AcceptVisitor(ETNodeVisitor* in_visitor) = 0;

        virtual ETNodeType GetNodeType() const = 0;

        virtual size_t GetChildCount() const = 0;

        /// Never null below GetChildCount(); not owned by the caller.
        virtual ETNode* GetChild(size_t in_index) = 0;

        /// One line describing the node in the tree log.
        virtual Support::talvo_wstring GetLogString() const = 0;

        virtual bool IsRelationalExpr() const { return false; }

        virtual bool IsValueExpr() const { return false; }

        /// The node's children, from index 0.
        ETNodeIterator GetChildren();
    };

    /// in_prefix, then the catalog and the schema each followed by "." where not empty, then
    /// in_name, which must not be empty: the log text of a node over a named object.
    Support::talvo_wstring ETQualifiedLogString(const wchar_t* in_prefix, const Support::talvo_wstring& in_catalog,
                                                const Support::talvo_wstring& in_schema,
                                                const Support::talvo_wstring& in_name);

    class ETExpr : public ETNode
    {
    public:
        /// Releases what the node holds for the current execution.
        virtual void Close() = 0;

        virtual bool IsOpen() = 0;

        /// Returns the node to its state right after opening, to be read again.
        virtual void Reset() = 0;
    };
}
}
