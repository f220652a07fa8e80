#include "SQLEngine/Materializer/ETMaterializerUtils.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/ETree/ETConvertFactory.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
bool ETMaterializerUtils::IsMetadataEqual(const Support::SqlTypeMetadata& in_first,
                                          const Support::SqlTypeMetadata& in_second, bool in_compareLength)
{
    if (in_first.GetSqlType() != in_second.GetSqlType())
    {
        return false;
    }
    const bool isDataEngineType = (0 != in_first.GetUserDataType()) || (0 != in_second.GetUserDataType());
    if (isDataEngineType && (in_first.GetUserDataType() != in_second.GetUserDataType()))
    {
        return false;
    }
    if (!isDataEngineType)
    {
        if (in_first.IsAnyCharacterType())
        {
            return (in_first.GetEncoding() == in_second.GetEncoding()) &&
                   (!in_compareLength || (in_first.GetLength() == in_second.GetLength()));
        }
        if (in_first.IsBinaryType())
        {
            return !in_compareLength || (in_first.GetLength() == in_second.GetLength());
        }
        if (in_first.IsExactNumericType())
        {
            return (in_first.GetScale() == in_second.GetScale()) && (in_first.GetPrecision() == in_second.GetPrecision());
        }
        if (in_first.IsIntegerType())
        {
            return in_first.IsUnsigned() == in_second.IsUnsigned();
        }
        if (in_first.IsApproximateNumericType())
        {
            return true;
        }
        if (in_first.IsIntervalType())
        {
            return (in_first.GetIntervalPrecision() == in_second.GetIntervalPrecision()) &&
                   (in_first.GetPrecision() == in_second.GetPrecision());
        }
        if (in_first.IsDatetimeType())
        {
            return in_first.GetPrecision() == in_second.GetPrecision();
        }
    }
    return (in_first.GetLength() == in_second.GetLength()) &&
           (in_first.GetIntervalPrecision() == in_second.GetIntervalPrecision()) &&
           (in_first.GetScale() == in_second.GetScale()) && (in_first.GetPrecision() == in_second.GetPrecision()) &&
           (in_first.IsUnsigned() == in_second.IsUnsigned());
}

void ETMaterializerUtils::AddConversionNode(AEValueExpr* in_aeValueExpr, const Support::SqlTypeMetadata& in_target,
                                            Support::SharedPtr<ETValueExpr>& io_expr,
                                            Support::IWarningListener* in_warningListener, bool in_compareLength,
                                            DSI::IConnection* in_connection)
{
    TALVO_ASSERT(in_aeValueExpr);
    TALVO_ASSERT(in_warningListener);
    const Support::SqlTypeMetadata& source = *in_aeValueExpr->GetMetadata();
    if (IsMetadataEqual(in_target, source, in_compareLength))
    {
        return;
    }
    TALVO_ASSERT(in_connection);
    io_expr = ETConvertFactory::MakeNewConvertNode(in_target, io_expr, source, *in_warningListener, *in_connection);
}

void ETMaterializerUtils::AddConversionNode(const Support::SqlTypeMetadata& in_expected, AERelationalExpr* in_aeRelationalExpr,
                                            Support::AutoPtr<ETRelationalExpr>& io_relation,
                                            Support::IWarningListener* in_listener, DSI::IConnection* in_connection)
{
    TALVO_ASSERT(in_aeRelationalExpr);
    const Support::SqlTypeMetadata& column = *in_aeRelationalExpr->GetColumn(0)->GetMetadata();
    if (!IsMetadataEqual(column, in_expected, false))
    {
        io_relation =
            ETConvertFactory::MakeNewRelationalConvertNode(column, std::move(io_relation), in_listener, in_connection);
    }
}

void ETMaterializerUtils::AddConversionNode(const std::vector<const Support::SqlTypeMetadata*>& in_expectedMetadata,
                                            AERelationalExpr* in_aeRelationalExpr,
                                            Support::AutoPtr<ETRelationalExpr>& io_relation,
                                            Support::IWarningListener* in_listener, bool in_compareLength,
                                            DSI::IConnection* in_connection)
{
    TALVO_ASSERT(in_aeRelationalExpr);
    TALVO_ASSERT(in_expectedMetadata.size() == in_aeRelationalExpr->GetColumnCount());
    std::vector<const Support::SqlTypeMetadata*> readTypes(in_expectedMetadata.size(), nullptr);
    bool isAnyConverted = false;
    for (size_t i = 0; i < in_expectedMetadata.size(); ++i)
    {
        TALVO_ASSERT(in_expectedMetadata[i]);
        const Support::SqlTypeMetadata* column =
            in_aeRelationalExpr->GetColumn(static_cast<talvo_uint16>(i))->GetMetadata();
        if (!IsMetadataEqual(*column, *in_expectedMetadata[i], in_compareLength))
        {
            readTypes[i] = column;
            isAnyConverted = true;
        }
    }
    if (isAnyConverted)
    {
        io_relation =
            ETConvertFactory::MakeNewRelationalConvertNode(readTypes, std::move(io_relation), in_listener, in_connection);
    }
}
}
}
