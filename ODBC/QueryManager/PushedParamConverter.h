#pragma once
// The data-at-execution side of one execution: for the value the application sends next it
// positions the parameter's APD record, checks the conversion, chooses and keeps the value's
// converter, and hands each converted chunk to a target.

#include "ODBC/QueryManager/ParamValueConverter.h"
#include "ODBC/QueryManager/PushedValueConverter.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Talvo
{
namespace Support
{
    class IWStreamConverter;
    class SqlCData;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;
}
namespace ODBC
{
    class ParameterSets;
    class PushParamSource;
    class Statement;

    class PushedParamConverter
    {
    public:
        explicit PushedParamConverter(Statement& in_statement);
        ~PushedParamConverter();

        /// Sizes the per-parameter tables and drops every cached value converter.
        void Initialize(talvo_uint16 in_numParams);

        ParamValueConverter& GetValueConverter() { return m_valueConverter; }

        /// Makes in_coord (a data-store parameter set) the current value. With in_skip the
        /// pieces are converted and checked but not handed on: the data store skipped that set.
        void OnNewPushedParam(const PushedParamCoord& in_coord, const ParameterSets& in_sets, bool in_skip);

        /// One SQLPutData piece of the current value.
        void PutData(const void* in_data, SQLLEN in_length, ConversionTarget& io_target);

        /// Ends the current value: what the converter held back for a cut character goes out.
        void CompleteValue(ConversionTarget& io_target);

        /// Forgets the current value (its pieces were all handed on).
        void Deactivate() { Discard(); }

        bool IsActive() const { return nullptr != m_current; }
        /// The current value received a piece (data, NULL or DEFAULT).
        bool HasReceivedData() const { return (nullptr != m_current) && m_current->HasReceivedData(); }
        const PushedParamCoord& GetCurrentCoord() const { return m_coord; }

        /// Whether the C type converts to the SQL type (SQL_C_DEFAULT always does).
        static bool IsConvertibleCToSql(Statement& in_statement, const Support::SqlCTypeMetadata& in_cType,
                                        const Support::SqlTypeMetadata& in_sqlType);
        /// The same for an output value.
        static bool IsConvertibleSqlToC(Statement& in_statement, const Support::SqlTypeMetadata& in_sqlType,
                                        const Support::SqlCTypeMetadata& in_cType);

        /// The parameter's source of pushed pieces, made on first use.
        PushParamSource& GetPushParamSource(talvo_uint16 in_paramNumber);

        PushedParamConverter(const PushedParamConverter&) = delete;
        PushedParamConverter& operator=(const PushedParamConverter&) = delete;

    private:
        struct Slot
        {
            std::unique_ptr<PushParamSource> m_source;
            std::unique_ptr<Support::SqlCData> m_cData;
            std::unique_ptr<PushedValueConverter> m_converter;
        };

        Support::IWStreamConverter* GetStreamConverter(Support::EncodingType in_source, Support::EncodingType in_target);
        void Discard();

        Statement& m_statement;
        ParamValueConverter m_valueConverter;
        std::vector<Slot> m_slots;
        std::map<std::pair<Support::EncodingType, Support::EncodingType>, Support::AutoPtr<Support::IWStreamConverter>> m_streamConverters;
        PushedValueConverter* m_current;
        PushedParamCoord m_coord;
        talvo_uint32 m_chunkSize;
    };
}
}
