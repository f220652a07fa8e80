// The non-template pieces of the data retrievers: errors, value texts, row-based SMALLINT
// cells and the decimal step.

#include "DSI/Core/DSITypeUtilities.h"
#include "Fenro/HiveClient/FenroDataConvertException.h"
#include "Fenro/HiveClient/FenroHS2DataAccess.h"
#include "Fenro/HiveClient/FenroTextValueDataRetrievers.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <limits>

namespace Talvo
{
namespace Fenro
{
using Support::NumberConverter;
using Support::talvo_wstring;

void FenroThrowMissingCell(talvo_uint16 in_column, talvo_uint64 in_row)
{
    TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                        talvo_wstring(L"FenroGenericRSFetchError"),
                                        static_cast<talvo_int64>(in_row), static_cast<talvo_int32>(in_column) + 1));
}

void FenroThrowDataConversionError(const std::string& in_valueText, FenroCType in_source, FenroCType in_target)
{
    TALVO_THROW(Support::ErrorException(
        Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR, talvo_wstring(L"DataConversionError"),
        {talvo_wstring(in_valueText.data(), static_cast<talvo_int32>(in_valueText.size()), Support::ENC_UTF8),
         talvo_wstring(C_TYPENAME_MAP[in_source]), talvo_wstring(C_TYPENAME_MAP[in_target])}));
}

std::string FenroValueText(bool in_value)
{
    return in_value ? "true" : "false";
}

std::string FenroValueText(talvo_int8 in_value)
{
    return NumberConverter::ConvertInt8ToString(in_value);
}

std::string FenroValueText(talvo_int16 in_value)
{
    return NumberConverter::ConvertInt16ToString(in_value);
}

std::string FenroValueText(talvo_int32 in_value)
{
    return NumberConverter::ConvertInt32ToString(in_value);
}

std::string FenroValueText(talvo_int64 in_value)
{
    return NumberConverter::ConvertInt64ToString(in_value);
}

std::string FenroValueText(double in_value)
{
    return NumberConverter::ConvertDouble64ToString(in_value);
}

std::string FenroValueText(const std::string& in_value, bool in_isBinary)
{
    if (!in_isBinary)
    {
        return in_value;
    }
    std::string text(2 + 2 * in_value.size() + 1, '\0');
    text[0] = '0';
    text[1] = 'x';
    DSI::DSITypeUtilities::BinaryToHexString(in_value.data(), in_value.size(), &text[2]);
    text.resize(2 + 2 * in_value.size());
    return text;
}

talvo_int16 FenroHS2Source<FENRO_C_INT16>::Cell(hs2::TColumnValue& in_cell)
{
    if (!in_cell.i16Val.__isset.value && in_cell.__isset.i32Val)
    {
        // A SMALLINT in i32Val moves to i16Val once, in the row itself; a value outside the
        // SMALLINT range is refused rather than cut.
        const talvo_int32 wide = in_cell.i32Val.value;
        if ((wide < std::numeric_limits<talvo_int16>::min()) || (wide > std::numeric_limits<talvo_int16>::max()))
        {
            FenroThrowDataConversionError(FenroValueText(wide), FENRO_C_INT32, FENRO_C_INT16);
        }
        in_cell.i16Val.value = static_cast<talvo_int16>(wide);
        in_cell.i16Val.__isset.value = true;
        in_cell.__isset.i16Val = true;
        in_cell.__isset.i32Val = false;
    }
    return in_cell.i16Val.value;
}

void PostDecimalCutWarning(const std::string& in_text, unsigned long in_row, talvo_uint16 in_column,
                           Support::IWarningListener& in_listener)
{
    in_listener.PostWarning(Support::DIAG_GENERAL_WARNING, Support::FENRO_ERROR,
                            talvo_wstring(L"FenroDecimalRightTruncationWarning"),
                            {talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), Support::ENC_UTF8)},
                            static_cast<talvo_int64>(in_row), static_cast<talvo_int32>(in_column));
}

void TruncateDecimalData(Support::TDWExactNumericType& io_value, talvo_int16 in_scale, unsigned long in_row,
                         talvo_uint16 in_column, Support::IWarningListener& in_listener)
{
    PostDecimalCutWarning(io_value.ToString(true), in_row, in_column, in_listener);
    io_value.SetScale(in_scale);
}
}
}
