#pragma once
// What the materializers share: the one rule by which a value or a column needs a conversion
// node, and the insertion of those nodes.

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
    class AERelationalExpr;
    class AEValueExpr;
    class ETRelationalExpr;
    class ETValueExpr;

    class ETMaterializerUtils
    {
    public:
        /// Whether the two types are the same for execution; the class of in_first decides what is
        /// compared, the length of character and binary types only with in_compareLength.
        static bool IsMetadataEqual(const Support::SqlTypeMetadata& in_first, const Support::SqlTypeMetadata& in_second,
                                    bool in_compareLength);

        /// Replaces io_expr by a conversion to in_target unless in_aeExpr's type is the same.
        static void AddConversionNode(AEValueExpr* in_aeExpr, const Support::SqlTypeMetadata& in_target,
                                      Support::SharedPtr<ETValueExpr>& io_expr, Support::IWarningListener* in_listener,
                                      bool in_compareLength, DSI::IConnection* in_connection);

        /// For a one-column relation whose reader expects in_expected.
        static void AddConversionNode(const Support::SqlTypeMetadata& in_expected, AERelationalExpr* in_aeRelation,
                                      Support::AutoPtr<ETRelationalExpr>& io_relation,
                                      Support::IWarningListener* in_listener, DSI::IConnection* in_connection);

        /// For a relation of any width: one expected type per column.
        static void AddConversionNode(const std::vector<const Support::SqlTypeMetadata*>& in_expectedMetadata,
                                      AERelationalExpr* in_aeRelationalExpr, Support::AutoPtr<ETRelationalExpr>& io_relation,
                                      Support::IWarningListener* in_listener, bool in_compareLength,
                                      DSI::IConnection* in_connection);
    };
}
}
