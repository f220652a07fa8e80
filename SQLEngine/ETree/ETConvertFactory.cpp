/*
 * Builds the conversion nodes and returns each in an owning holder. Both value functions make an
 * ETConvert from the same arguments; the cast then also switches on the declared length. The
 * one-column relational form goes through the vector form, so ETRelationalConvert is created in
 * one place. Operands and children are moved along, so ownership passes from the caller to the new
 * node.
 */
#include "SQLEngine/ETree/ETConvertFactory.h"

#include "SQLEngine/ETree/Relational/ETRelationalConvert.h"
#include "SQLEngine/ETree/Value/ETConvert.h"

namespace Talvo
{
namespace SQLEngine
{
Support::SharedPtr<ETValueExpr> ETConvertFactory::MakeNewConvertNode(const Support::SqlTypeMetadata& in_target,
                                                                     Support::SharedPtr<ETValueExpr> in_operand,
                                                                     const Support::SqlTypeMetadata& in_source,
                                                                     Support::IWarningListener& in_listener,
                                                                     DSI::IConnection& in_connection)
{
    return Support::SharedPtr<ETValueExpr>(
        new ETConvert(in_target, std::move(in_operand), in_source, in_listener, in_connection));
}

Support::SharedPtr<ETValueExpr> ETConvertFactory::MakeNewCastNode(const Support::SqlTypeMetadata& in_target,
                                                                  Support::SharedPtr<ETValueExpr> in_operand,
                                                                  const Support::SqlTypeMetadata& in_source,
                                                                  Support::IWarningListener& in_listener,
                                                                  DSI::IConnection& in_connection)
{
    // The pointer keeps the concrete type for the KeepDeclaredLength call, since the holder is
    // typed to ETValueExpr.
    ETConvert* convert = new ETConvert(in_target, std::move(in_operand), in_source, in_listener, in_connection);
    // The holder takes the node before KeepDeclaredLength runs, so an exception from that call
    // would still free it.
    Support::SharedPtr<ETValueExpr> node(convert);
    convert->KeepDeclaredLength();
    return node;
}

Support::AutoPtr<ETRelationalExpr> ETConvertFactory::MakeNewRelationalConvertNode(
    const Support::SqlTypeMetadata& in_metadata, Support::AutoPtr<ETRelationalExpr> in_child,
    Support::IWarningListener* in_listener, DSI::IConnection* in_connection)
{
    // The vector has one entry, the address of in_metadata rather than a copy of it. The vector is
    // a temporary that lives until the call has returned.
    return MakeNewRelationalConvertNode(std::vector<const Support::SqlTypeMetadata*>(1, &in_metadata),
                                        std::move(in_child), in_listener, in_connection);
}

Support::AutoPtr<ETRelationalExpr> ETConvertFactory::MakeNewRelationalConvertNode(
    const std::vector<const Support::SqlTypeMetadata*>& in_metadata, Support::AutoPtr<ETRelationalExpr> in_child,
    Support::IWarningListener* in_listener, DSI::IConnection* in_connection)
{
    return Support::AutoPtr<ETRelationalExpr>(
        new ETRelationalConvert(in_metadata, std::move(in_child), in_listener, in_connection));
}
}
}
