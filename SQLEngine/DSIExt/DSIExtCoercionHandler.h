/*
 * Answers each coercion question with an empty TypePtr and leaves the column metadata it is handed
 * unchanged. Comparison and IN have a type method alone; the other operators pair a type method
 * with one for column metadata. The class adds no state of its own, so no method depends on
 * another or on an order of calls.
 */
#pragma once
// The engine's default coercion: no opinion on any operator, so the built-in rules apply.

#include "SQLEngine/Core/ICoercionHandler.h"

namespace Talvo
{
namespace SQLEngine
{
    // The behavior provider holds its handler through this type, so a replacement has to derive
    // from this class, not just from ICoercionHandler. It can then override single operators and
    // keep the empty answer for the rest.
    class DSIExtCoercionHandler : public ICoercionHandler
    {
    public:
        TypePtr CoerceComparisonType(Type, Type) override { return TypePtr(); }
        TypePtr CoerceInType(Type, talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const>) override { return TypePtr(); }
        TypePtr CoerceLikeType(Type, Type) override { return TypePtr(); }
        // The empty body is the whole answer: the metadata object in the last argument is not
        // written to.
        void CoerceLikeColumnMetadata(Column, Column, Column, DSI::DSIColumnMetadata*) override {}
        TypePtr CoerceDivideType(Type, Type) override { return TypePtr(); }
        void CoerceDivideColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override {}
        TypePtr CoerceMinusType(Type, Type) override { return TypePtr(); }
        void CoerceMinusColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override {}
        TypePtr CoerceMultiplyType(Type, Type) override { return TypePtr(); }
        void CoerceMultiplyColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override {}
        TypePtr CoercePlusType(Type, Type) override { return TypePtr(); }
        void CoercePlusColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override {}
        TypePtr CoerceUnionType(Type, Type) override { return TypePtr(); }
        TypePtr CoerceExceptType(Type, Type) override { return TypePtr(); }
        TypePtr CoerceIntersectType(Type, Type) override { return TypePtr(); }
        void CoerceUnionColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override {}
        void CoerceExceptColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override {}
        void CoerceIntersectColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override {}
        TypePtr CoerceOtherType(Type, Type) override { return TypePtr(); }
        void CoerceOtherColumnMetadata(Column, Column, DSI::DSIColumnMetadata*) override {}
    };
}
}
