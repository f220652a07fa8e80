#pragma once
// Turns one input parameter value of one row, from the application's C buffer, into the SQL
// value the data store reads.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <sqltypes.h>

#include <vector>

namespace Talvo
{
namespace Support
{
    class ICToSqlConverter;
    class IWarningListener;
    class SqlCData;
    class SqlConverterFactory;
    class SqlData;
    class TypeConversionInfo;
}
namespace ODBC
{
    class DataParamSource;
    class Statement;

    /// Keeps one converter per parameter for a whole execution: made on the parameter's first
    /// value and reused for every later row without looking at the types again.
    class ParamValueConverter
    {
    public:
        /// Uses the statement's diagnostics and its DSI connection's converter factory.
        explicit ParamValueConverter(Statement& in_statement);

        ParamValueConverter(Support::IWarningListener* in_warningListener,
                            Support::SqlConverterFactory* in_converterFactory,
                            Support::TypeConversionInfo* in_typeConversionInfo);

        /// Takes over the converters; the source is left with none.
        ParamValueConverter(ParamValueConverter&& io_other);

        ~ParamValueConverter();

        /// Converts the row's value of parameter in_paramNumber into io_target. in_octetLength
        /// and in_indicator point at the row's length and indicator entries (either may be null).
        /// Returns true when io_target holds the value (converted, NULL, or out_isDefault set for
        /// SQL_DEFAULT_PARAM) and false when the value comes at execution. Errors carry the
        /// data-store set index as row and the parameter number as column.
        bool ConvertInputParamValue(const SQLLEN* in_octetLength, const SQLLEN* in_indicator, Support::SqlCData& io_cData,
                                    talvo_int64 in_paramSetIndex, talvo_uint16 in_paramNumber,
                                    Support::SqlData& io_target, bool& out_isDefault);

        /// The same into the source's SqlData; a DEFAULT value marks the source as one.
        bool ConvertInputParamValue(const SQLLEN* in_octetLength, const SQLLEN* in_indicator, Support::SqlCData& io_cData,
                                    talvo_int64 in_paramSetIndex, talvo_uint16 in_paramNumber, DataParamSource& io_source);

        /// The byte length of variable-length data, or SQL_NTS. A negative length, or a nonzero
        /// length without data, is HY090.
        static talvo_int64 GetLengthOfSourceData(const void* in_data, const SQLLEN* in_octetLength,
                                                 talvo_int64 in_paramSetIndex, talvo_uint16 in_paramNumber);

        /// HY009 "InvalidNullPointerInputParamConv".
        [[noreturn]] static void ThrowInvalidUseOfNullPointerException(talvo_int64 in_paramSetIndex, talvo_uint16 in_paramNumber);

        /// The parameter's converter, created on first use.
        Support::ICToSqlConverter& GetConverter(talvo_uint16 in_paramNumber, Support::SqlCData& in_cData, Support::SqlData& in_target);

        /// Drops every converter, keeping the number of slots.
        void Reset();

        ParamValueConverter(const ParamValueConverter&) = delete;
        ParamValueConverter& operator=(const ParamValueConverter&) = delete;

    private:
        /// A converted text or binary value longer than the parameter's size (characters of a
        /// text, bytes of a binary value; no limit for a size of 0) is refused with 22001.
        static void CheckColumnSize(Support::SqlData& in_target, talvo_int64 in_paramSetIndex,
                                    talvo_uint16 in_paramNumber);

        std::vector<Support::ICToSqlConverter*> m_converters;
        Support::IWarningListener* m_warningListener;
        Support::SqlConverterFactory* m_converterFactory;
        Support::TypeConversionInfo* m_typeConversionInfo;
    };
}
}
