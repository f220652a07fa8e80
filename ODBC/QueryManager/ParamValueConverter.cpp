/*
 * Converts one input parameter value of one row from the application's C buffer into the SqlData
 * the data store reads. The main ConvertInputParamValue first settles the cases signalled by the
 * length and indicator entries: NULL, DEFAULT and data sent at execution. For an ordinary value it
 * then finds the source's byte length, sizes a variable-length target from it, runs the
 * parameter's cached converter and checks the result against the parameter's size. That order
 * matters, because each step uses what the one before it stored. The converters sit in one vector
 * indexed by parameter number and are owned by this object.
 */
#include "ODBC/QueryManager/ParamValueConverter.h"

#include "ODBC/Descriptor/DataParamSource.h"

#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/AppDescriptorRecord.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/QueryManager/PushedValueConverter.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <new>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // These types have no fixed byte length, so their source length comes from the application's
    // length entry and their target buffer is sized for each value.
    bool IsVariableLength(const TypeMetadata& in_type)
    {
        return in_type.IsCharacterType() || in_type.IsWideCharacterType() || in_type.IsBinaryType();
    }

    // How many bytes len bytes of hexadecimal characters in in_encoding yield.
    talvo_uint64 HexBytes(talvo_uint64 in_length, EncodingType in_encoding)
    {
        // Two hexadecimal characters make one byte, so the divisor is twice the code unit size.
        // The text 0AFF in a two-byte encoding takes 8 bytes, and 8 >> 2 gives 2; with four-byte
        // units it takes 16 bytes, and 16 >> 3 gives 2 again.
        switch (EncodingInfo::GetNumBytesInCodeUnit(in_encoding))
        {
            case 2:
                return in_length >> 2;
            case 4:
                return in_length >> 3;
            default:
                return in_length >> 1;
        }
    }
}

ParamValueConverter::ParamValueConverter(Statement& in_statement) :
    ParamValueConverter(in_statement.GetDiagManager(),
                        &in_statement.GetParentConnection().GetDSIConnection()->GetSqlConverterFactory(),
                        &in_statement.GetParentConnection().GetDSIConnection()->GetTypeConversionInfo())
{
}

// The three pointers are stored but not owned: the destructor deletes the converters alone, so the
// caller must keep these objects alive as long as values are converted.
ParamValueConverter::ParamValueConverter(IWarningListener* in_warningListener, SqlConverterFactory* in_converterFactory,
                                         TypeConversionInfo* in_typeConversionInfo) :
    m_warningListener(in_warningListener),
    m_converterFactory(in_converterFactory),
    m_typeConversionInfo(in_typeConversionInfo)
{
}

ParamValueConverter::ParamValueConverter(ParamValueConverter&& io_other) :
    m_converters(std::move(io_other.m_converters)),
    m_warningListener(io_other.m_warningListener),
    m_converterFactory(io_other.m_converterFactory),
    m_typeConversionInfo(io_other.m_typeConversionInfo)
{
    // The standard leaves a moved-from vector valid but with unspecified contents. Clearing it
    // guarantees that no converter is deleted by both destructors.
    io_other.m_converters.clear();
}

ParamValueConverter::~ParamValueConverter()
{
    for (ICToSqlConverter* converter : m_converters)
    {
        delete converter;
    }
}

void ParamValueConverter::Reset()
{
    for (ICToSqlConverter*& converter : m_converters)
    {
        delete converter;
        // A null slot makes GetConverter create a new converter on the next use, and keeps the
        // destructor from deleting the old one again.
        converter = nullptr;
    }
}

ICToSqlConverter& ParamValueConverter::GetConverter(talvo_uint16 in_paramNumber, SqlCData& in_cData, SqlData& in_target)
{
    TALVO_ASSERT(0 != in_paramNumber);
    if (m_converters.size() < in_paramNumber)
    {
        // Parameters may come in any order: asking for parameter 3 first makes three slots, and
        // the first two stay null until their own first value.
        m_converters.resize(in_paramNumber, nullptr);
    }
    // Held by reference so that a converter created below is stored in the vector itself. The
    // resize has to come first, because it can move the slots.
    ICToSqlConverter*& slot = m_converters[in_paramNumber - 1];
    if (nullptr == slot)
    {
        // Detach passes ownership from the smart pointer to the slot; from here on Reset or the
        // destructor deletes the converter. The types are looked at only now, so a parameter whose
        // types change needs a Reset first.
        slot = m_converterFactory->CreateNewCToSqlConverter(in_cData, in_target, m_warningListener).Detach();
    }
    return *slot;
}

talvo_int64 ParamValueConverter::GetLengthOfSourceData(const void* in_data, const SQLLEN* in_octetLength,
                                                       talvo_int64 in_paramSetIndex, talvo_uint16 in_paramNumber)
{
    bool isValid = true;
    talvo_int64 length = SQL_NTS;
    // A missing length entry counts as SQL_NTS. The length is then returned unresolved and the
    // caller has to measure the data, which is why the other branch insists on a buffer.
    if ((nullptr != in_octetLength) && (SQL_NTS != AppDescriptorRecord::ReadLength(in_octetLength)))
    {
        length = AppDescriptorRecord::ReadLength(in_octetLength);
        // SQL_NTS is already excluded here, so a negative length has no valid meaning. Length 0
        // passes with a null buffer, while length 5 with a null buffer is refused.
        isValid = (0 <= length) && ((0 == length) || (nullptr != in_data));
    }
    else
    {
        isValid = (nullptr != in_data);
    }
    if (!isValid)
    {
        TALVO_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, "InvalidStrOrBuffLen",
                                   in_paramSetIndex, in_paramNumber));
    }
    return length;
}

void ParamValueConverter::ThrowInvalidUseOfNullPointerException(talvo_int64 in_paramSetIndex, talvo_uint16 in_paramNumber)
{
    TALVO_THROW(ErrorException(DIAG_INVALID_NULL_PTR, ODBC_ERROR, "InvalidNullPointerInputParamConv",
                               in_paramSetIndex, in_paramNumber));
}

bool ParamValueConverter::ConvertInputParamValue(const SQLLEN* in_octetLength, const SQLLEN* in_indicator, SqlCData& io_cData,
                                                 talvo_int64 in_paramSetIndex, talvo_uint16 in_paramNumber,
                                                 DataParamSource& io_source)
{
    bool isDefault = false;
    const bool isDone = ConvertInputParamValue(in_octetLength, in_indicator, io_cData, in_paramSetIndex, in_paramNumber,
                                               io_source.GetSqlData(), isDefault);
    if (isDefault)
    {
        // The flag is only ever raised here; a row with an ordinary value leaves the source's flag
        // as it was.
        io_source.SetInputDefaultValue(true);
    }
    return isDone;
}

bool ParamValueConverter::ConvertInputParamValue(const SQLLEN* in_octetLength, const SQLLEN* in_indicator, SqlCData& io_cData,
                                                 talvo_int64 in_paramSetIndex, talvo_uint16 in_paramNumber,
                                                 SqlData& io_target, bool& out_isDefault)
{
    out_isDefault = false;
    const SQLLEN octetLength = (nullptr != in_octetLength) ? AppDescriptorRecord::ReadLength(in_octetLength) : 0;
    const bool isDefault = (nullptr != in_octetLength) && (SQL_DEFAULT_PARAM == octetLength);
    const bool isDataAtExec = (nullptr != in_octetLength) && AppDescriptorRecord::IsDataAtExecLength(octetLength);

    // Only SQL_NULL_DATA makes a NULL: a missing buffer with any other indicator (SQL_NO_TOTAL
    // among them) is refused below rather than sent to the server as NULL.
    const bool isNull = (nullptr != in_indicator) && (SQL_NULL_DATA == AppDescriptorRecord::ReadLength(in_indicator));
    // Written for both outcomes, so an io_cData reused after a NULL row does not stay NULL.
    io_cData.SetNull(isNull);
    // NULL is tested before the special length values, so it wins when separate length and
    // indicator entries disagree. It skips the buffer checks and the sizing but still goes through
    // the converter below.
    if (isNull)
    {
        io_cData.SetDataLength(0);
    }
    else
    {
        if (isDefault)
        {
            out_isDefault = true;
            return true;
        }
        if (isDataAtExec)
        {
            return false;
        }
        // This test must follow the DEFAULT and data-at-execution exits, since those rows are
        // accepted without a data buffer.
        if (nullptr == io_cData.GetDataPointer())
        {
            ThrowInvalidUseOfNullPointerException(in_paramSetIndex, in_paramNumber);
        }

        const SqlCTypeMetadata& cType = *io_cData.GetMetadata();
        const SqlTypeMetadata& sqlType = *io_target.GetMetadata();
        const void* data = io_cData.GetBufferAtOffset();

        // GetSourceTypeAndLength
        talvo_int16 effectiveCType = cType.GetCType();
        talvo_int64 length = 0;
        if (SQL_C_DEFAULT == effectiveCType)
        {
            // With SQL_C_DEFAULT the application leaves the C type open, so it is derived from the
            // parameter's SQL type. The steps below use this resolved type to tell text from
            // binary sources.
            effectiveCType = TypeConversionInfo::GetSqlTypeForTDWType(TypeConversionInfo::GetCDefaultType(sqlType.GetTDWType()));
            // The length entry also counts for an SQL type that is not variable-length itself but
            // has a character default C type. Other types ignore the entry and use the target's
            // own length.
            length = (IsVariableLength(sqlType) || (SQL_C_CHAR == effectiveCType) || (SQL_C_WCHAR == effectiveCType))
                         ? GetLengthOfSourceData(data, in_octetLength, in_paramSetIndex, in_paramNumber)
                         : static_cast<talvo_int64>(io_target.GetLength());
        }
        else if (IsVariableLength(cType))
        {
            length = GetLengthOfSourceData(data, in_octetLength, in_paramSetIndex, in_paramNumber);
        }
        else
        {
            length = cType.GetOctetLength();
        }
        if (SQL_NTS == length)
        {
            if ((SQL_C_CHAR == effectiveCType) || (SQL_C_WCHAR == effectiveCType))
            {
                length = static_cast<talvo_int64>(EncodingInfo::GetNullTerminatedStringLength(data, cType.GetEncoding()));
            }
            else if (SQL_C_BINARY == effectiveCType)
            {
                // Null-terminated binary data ends at its first zero byte, which is not counted.
                length = static_cast<talvo_int64>(std::strlen(static_cast<const char*>(data)));
            }
            else
            {
                TALVO_THROW(ODBCInternalException("DataConvError"));
            }
        }
        // By now the length is a real byte count, never SQL_NTS, so the converter has no
        // terminator to look for.
        io_cData.SetDataLength(length);

        // AllocateTargetBuffer
        if (IsVariableLength(sqlType))
        {
            const talvo_uint64 len = static_cast<talvo_uint64>(length);
            const EncodingType sourceEncoding = cType.GetEncoding();
            const EncodingType targetEncoding = sqlType.GetEncoding();
            const bool isTextSource = (SQL_C_CHAR == effectiveCType) || (SQL_C_WCHAR == effectiveCType);
            talvo_uint64 capacity = io_target.GetLength();
            if (sqlType.IsWideCharacterType())
            {
                // Scales the length by the code unit size for wide types: a length of 10 with
                // two-byte units gives a capacity of 20 bytes.
                capacity *= EncodingInfo::GetNumBytesInCodeUnit(targetEncoding);
            }
            if (0 != capacity)
            {
                if (isTextSource)
                {
                    // The buffer gets no more than the source can fill. With a capacity of 8000
                    // and a source that yields at most 12 bytes after conversion, 12 are reserved.
                    capacity = std::min(capacity, sqlType.IsBinaryType()
                                                      ? HexBytes(len, sourceEncoding)
                                                      : EncodingInfo::DoGetMaxBytesAfterConversion(len, sourceEncoding, targetEncoding));
                }
                else if (SQL_C_BINARY == effectiveCType)
                {
                    capacity = std::min(capacity, len);
                }
            }
            else if (cType.IsBinaryType())
            {
                // A target length of 0 gives no upper bound, so the source alone decides the
                // capacity.
                capacity = len;
            }
            else if (cType.IsAnyCharacterType())
            {
                capacity = sqlType.IsBinaryType() ? HexBytes(len, sourceEncoding)
                                                  : EncodingInfo::DoGetMaxBytesAfterConversion(len, sourceEncoding, targetEncoding);
            }
            // SetLength takes 32 bits. Without this check a capacity of 0x100000000 would be cast
            // to 0 and the buffer would be far too small.
            if (capacity > 0xFFFFFFFFull)
            {
                TALVO_TRACE(1, "destCapacity=%llu", static_cast<unsigned long long>(capacity));
                throw std::bad_alloc();
            }
            io_target.SetLength(static_cast<talvo_uint32>(capacity));
        }
    }

    ICToSqlConverter& converter = GetConverter(in_paramNumber, io_cData, io_target);
    AutoPtr<ConversionResult> result = converter.Convert(io_cData, io_target);
    // A null result means the converter had nothing to report. Otherwise the result is checked
    // with the parameter number as column and the set index as row.
    if (!result.IsNull())
    {
        ConversionUtilities::CheckConversionResultUnsafe(m_warningListener, result.Get(),
                                                         static_cast<talvo_int16>(in_paramNumber), in_paramSetIndex);
    }
    // Runs after the conversion because it measures the value in the target's encoding, which the
    // source length cannot tell.
    CheckColumnSize(io_target, in_paramSetIndex, in_paramNumber);
    return true;
}

void ParamValueConverter::CheckColumnSize(SqlData& in_target, talvo_int64 in_paramSetIndex, talvo_uint16 in_paramNumber)
{
    // The rule SQLPutData holds its pieces to, so a value gets one answer bound whole or sent in
    // pieces: a text's characters, or a binary value's bytes, against the parameter's size.
    const SqlTypeMetadata& sqlType = *in_target.GetMetadata();
    // NULL has no length to measure, and types other than text and binary are not held to this
    // limit.
    if (in_target.IsNull() || !(sqlType.IsAnyCharacterType() || sqlType.IsBinaryType()))
    {
        return;
    }
    const PushedValueConverter::Limit limit = PushedValueConverter::GetLimit(sqlType);
    const talvo_uint64 bytes = in_target.GetLength();
    // Characters and bytes can differ: a text of 5 characters in a two-byte encoding takes 10
    // bytes but is compared as 5. A binary value is compared by its bytes.
    const talvo_uint64 counted =
        limit.IsInCharacters
            ? PushedValueConverter::CountCharacters(static_cast<const unsigned char*>(in_target.GetBuffer()), bytes, 0,
                                                    sqlType.GetEncoding())
            : bytes;
    if (counted > limit.Size)
    {
        TALVO_THROW(ErrorException(DIAG_STR_RIGHT_TRUNC_ERR, SUPPORT_ERROR, "StrRightTruncErr", in_paramSetIndex,
                                   in_paramNumber));
    }
}
