/*
 * Declares the hooks through which a data store can override result types and column metadata.
 * Most operators have a pair: one hook proposes a type from the operand types, the other edits the
 * result's column in place. Operands arrive as pointers to const, so an answer travels back only
 * through the returned type or the last argument. The interface itself holds no state.
 */
#pragma once
// The data store's say in the result type of an operator on two types. A null type and an
// unchanged column leave the engine's built-in rule in force.

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/span.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;
}

namespace SQLEngine
{
    /// Every ...Type operation returns a new type owned by the caller, or null; every
    /// ...ColumnMetadata operation may adjust its last argument.
    class ICoercionHandler
    {
    public:
        // An empty TypePtr is how a handler declines; a type it does return must be a fresh
        // object, never one of the borrowed operands, because the caller will own it.
        typedef Support::AutoPtr<Support::SqlTypeMetadata> TypePtr;
        typedef const Support::SqlTypeMetadata* Type;
        typedef const DSI::DSIColumnMetadata* Column;

        virtual ~ICoercionHandler() {}

        virtual TypePtr CoerceComparisonType(Type in_left, Type in_right) = 0;
        // Takes the whole IN list at once, so one type can be chosen across its members; the span
        // and the types in it are borrowed.
        virtual TypePtr CoerceInType(Type in_left, talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> in_list) = 0;
        virtual TypePtr CoerceLikeType(Type in_left, Type in_right) = 0;
        // The escape operand reaches only this hook; CoerceLikeType sees just the two compared
        // types.
        virtual void CoerceLikeColumnMetadata(Column in_left, Column in_right, Column in_escape, DSI::DSIColumnMetadata* io_out) = 0;
        virtual TypePtr CoerceDivideType(Type in_left, Type in_right) = 0;
        virtual void CoerceDivideColumnMetadata(Column in_left, Column in_right, DSI::DSIColumnMetadata* io_out) = 0;
        virtual TypePtr CoerceMinusType(Type in_left, Type in_right) = 0;
        virtual void CoerceMinusColumnMetadata(Column in_left, Column in_right, DSI::DSIColumnMetadata* io_out) = 0;
        virtual TypePtr CoerceMultiplyType(Type in_left, Type in_right) = 0;
        virtual void CoerceMultiplyColumnMetadata(Column in_left, Column in_right, DSI::DSIColumnMetadata* io_out) = 0;
        virtual TypePtr CoercePlusType(Type in_left, Type in_right) = 0;
        virtual void CoercePlusColumnMetadata(Column in_left, Column in_right, DSI::DSIColumnMetadata* io_out) = 0;
        virtual TypePtr CoerceUnionType(Type in_left, Type in_right) = 0;
        virtual TypePtr CoerceExceptType(Type in_left, Type in_right) = 0;
        virtual TypePtr CoerceIntersectType(Type in_left, Type in_right) = 0;
        virtual void CoerceUnionColumnMetadata(Column in_left, Column in_right, DSI::DSIColumnMetadata* io_out) = 0;
        virtual void CoerceExceptColumnMetadata(Column in_left, Column in_right, DSI::DSIColumnMetadata* io_out) = 0;
        virtual void CoerceIntersectColumnMetadata(Column in_left, Column in_right, DSI::DSIColumnMetadata* io_out) = 0;
        virtual TypePtr CoerceOtherType(Type in_left, Type in_right) = 0;
        virtual void CoerceOtherColumnMetadata(Column in_left, Column in_right, DSI::DSIColumnMetadata* io_out) = 0;

        // Unlike the operator hooks above, the aggregate pair has bodies that decline, so a
        // handler without aggregate rules need not override them.
        virtual TypePtr CoerceAggrFunctionType(SEAggrFunctionID, Type) { return TypePtr(); }
        virtual void CoerceAggrFunctionColumnMetadata(SEAggrFunctionID, Column, DSI::DSIColumnMetadata*) {}
    };
}
}
