#pragma once
// Makes the conversion nodes: a value converted to another type, and a relation whose columns are
// read in their own types and converted into the types of the reader's buffers.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class IWarningListener;
    class SqlTypeMetadata;
}

namespace DSI
{
    class IConnection;
}

namespace SQLEngine
{
    class ETRelationalExpr;
    class ETValueExpr;

    class ETConvertFactory
    {
    public:
        /// in_operand, of type in_source, converted to in_target.
        static Support::SharedPtr<ETValueExpr> MakeNewConvertNode(const Support::SqlTypeMetadata& in_target,
                                                                  Support::SharedPtr<ETValueExpr> in_operand,
                                                                  const Support::SqlTypeMetadata& in_source,
                                                                  Support::IWarningListener& in_listener,
                                                                  DSI::IConnection& in_connection);

        /// The conversion of an SQL CAST or CONVERT: a character target's declared length also
        /// holds (CHAR pads with blanks; other characters past the length raise 22001).
        static Support::SharedPtr<ETValueExpr> MakeNewCastNode(const Support::SqlTypeMetadata& in_target,
                                                               Support::SharedPtr<ETValueExpr> in_operand,
                                                               const Support::SqlTypeMetadata& in_source,
                                                               Support::IWarningListener& in_listener,
                                                               DSI::IConnection& in_connection);

        /// A one-column relation read in in_metadata; the child goes to the new node, or is
        /// deleted if it cannot be made.
        static Support::AutoPtr<ETRelationalExpr> MakeNewRelationalConvertNode(
            const Support::SqlTypeMetadata& in_metadata, Support::AutoPtr<ETRelationalExpr> in_child,
            Support::IWarningListener* in_listener, DSI::IConnection* in_connection);

        /// The same with one read type per column, null for a column passed through.
        static Support::AutoPtr<ETRelationalExpr> MakeNewRelationalConvertNode(
            const std::vector<const Support::SqlTypeMetadata*>& in_metadata, Support::AutoPtr<ETRelationalExpr> in_child,
            Support::IWarningListener* in_listener, DSI::IConnection* in_connection);
    };
}
}
