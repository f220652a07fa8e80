/*
 * Turns a failed floating operation into an error that carries its result and its text, and fits
 * an exact numeric result to the scale and precision of its declared type. MakeBinaryExpr composes
 * the text from the two helpers above it, and ETThrowFloatingResultError raises it.
 * CoerceExactNumericResult works apart from these: it changes the number in place first and judges
 * its precision afterwards.
 */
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
        // Any other operator raises below, so MakeBinaryExpr never joins a null pointer into its
        // text.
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
        // With sign, point and terminator the longest finite text takes 318 characters, so none is
        // cut off.
        std::snprintf(text, sizeof(text), "%f", in_value);
        return text;
    }
}

std::string MakeBinaryExpr(double in_left, double in_right, SEArithmeticExprType in_exprType)
{
    // 1.5 divided by 2 reads "(1.500000 / 2.000000)"; an operand of 1e-7 shows as 0.000000.
    return "(" + FixedText(in_left) + " " + ArithExprToStr(in_exprType) + " " + FixedText(in_right) + ")";
}

void ETThrowFloatingResultError(SESqlErrorType in_error, double in_result, double in_left, double in_right,
                                SEArithmeticExprType in_exprType)
{
    const std::string operation = MakeBinaryExpr(in_left, in_right, in_exprType);
    TALVO_THROW(SESqlErrorException(SESqlError(in_error),
                                    {Support::NumberConverter::ConvertDouble64ToWString(in_result),
                                     Support::talvo_wstring(operation.c_str())}));
}

void ETOperatorUtils::CoerceExactNumericResult(Support::TDWExactNumericType& io_value,
                                               const Support::SqlTypeMetadata& in_medadata,
                                               void (Support::TDWExactNumericType::*in_adjust)(short))
{
    const talvo_int16 sqlType = in_medadata.GetSqlType();
    TALVO_ASSERT((SQL_NUMERIC == sqlType) || (SQL_DECIMAL == sqlType));
    const talvo_int16 expectedScale = in_medadata.GetScale();
    const talvo_int16 expectedPrec = in_medadata.GetPrecision();
    (io_value.*in_adjust)(expectedScale);
    // Read after the scale change, because rounding can carry into a new digit: 99.96 at scale 1
    // becomes 100.0.
    const talvo_int64 actualPrec = io_value.GetPrecision();
    // The number was adjusted in place, so the caller's buffer holds the new scale on return and
    // also when the error below is raised.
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
