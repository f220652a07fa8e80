#include "SQLEngine/ETree/Value/ArithmeticAlgorithms/ETNumericFunctorsT.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstdio>
#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const char* ArithExprToStr(SEArithmeticExprType in_operator)
    {
        switch (in_operator)
        {
            case SE_ARITH_ADDITION: return "+";
            case SE_ARITH_SUBTRACTION: return "-";
            case SE_ARITH_MULTIPLICATION: return "*";
            case SE_ARITH_DIVISION: return "/";
            default: break;
        }
        SE_THROW_INVALID_ARG();
    }

    std::string FixedText(double in_value)
    {
        // Six digits after the point; the largest double has 309 before it.
        char text[400];
        std::snprintf(text, sizeof(text), "%f", in_value);
        return text;
    }
}

std::string ETMakeBinaryExprText(double in_left, double in_right, SEArithmeticExprType in_operator)
{
    return "(" + FixedText(in_left) + " " + ArithExprToStr(in_operator) + " " + FixedText(in_right) + ")";
}

void ETThrowFloatingResultError(SESqlErrorType in_error, double in_result, double in_left, double in_right,
                                SEArithmeticExprType in_operator)
{
    const std::string operation = ETMakeBinaryExprText(in_left, in_right, in_operator);
    TALVO_THROW(SESqlErrorException(SESqlError(in_error),
                                    {Support::NumberConverter::ConvertDouble64ToWString(in_result),
                                     Support::talvo_wstring(operation.c_str())}));
}

void ETCoerceExactNumericResult(Support::TDWExactNumericType& io_value, const Support::SqlTypeMetadata& in_metadata,
                                void (Support::TDWExactNumericType::*in_adjust)(short))
{
    const talvo_int16 sqlType = in_metadata.GetSqlType();
    TALVO_ASSERT((SQL_NUMERIC == sqlType) || (SQL_DECIMAL == sqlType));
    const talvo_int16 expectedScale = in_metadata.GetScale();
    const talvo_int16 expectedPrec = in_metadata.GetPrecision();
    (io_value.*in_adjust)(expectedScale);
    const talvo_int64 actualPrec = io_value.GetPrecision();
    if ((SQL_DECIMAL == sqlType) || (actualPrec <= expectedPrec))
    {
        return;
    }
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_ARITHMETIC_OVERFLOW_ERROR),
                                    {Support::NumberConverter::ConvertInt16ToWString(expectedPrec),
                                     Support::NumberConverter::ConvertInt16ToWString(expectedScale),
                                     Support::NumberConverter::ConvertInt16ToWString(static_cast<talvo_int16>(actualPrec))}));
}
}
}
