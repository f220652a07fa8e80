#pragma once
// Where an output converter reads its source value: a result-set cell, read in chunks at byte
// offsets, or an output parameter's value, held in memory.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <sqlext.h>

namespace Talvo
{
namespace DSI
{
    class IResult;
}
namespace Support
{
    class SqlData;
    class SqlDataFactory;
    class SqlTypeMetadata;
}
namespace ODBC
{
    class OutputDataSourceAdaptor
    {
    public:
        virtual ~OutputDataSourceAdaptor();

        /// The value, or the piece of it from in_offset on of at most in_maxSize bytes (-1: all).
        virtual Support::SqlData* GetData(talvo_int64 in_offset, talvo_int64 in_maxSize) = 0;
        /// Puts another value in place (output parameters of the next parameter set).
        virtual void ResetSqlData(Support::SqlData* in_data) = 0;

        /// Ready for a new value: remainder unknown, nothing retrieved.
        void Reset()
        {
            m_remaining = SQL_NO_TOTAL;
            m_retrieved = false;
        }
        /// Source bytes remain after the last retrieval (or their number is unknown).
        bool DataRemaining() const { return 0 != m_remaining; }
        /// Bytes still to come after the last retrieval; SQL_NO_TOTAL when unknown.
        talvo_int64 GetRemaining() const { return m_remaining; }
        bool HasRetrieved() const { return m_retrieved; }
        Support::SqlData* GetSqlData() const { return m_sqlData; }
        const Support::SqlTypeMetadata& GetMetadata() const { return *m_sqlMetadata; }
        /// The 1-based column or parameter number.
        unsigned short GetColumn() const { return m_column; }

    protected:
        OutputDataSourceAdaptor(Support::SqlData* in_sqlData, unsigned short in_column);

        Support::SqlData* m_sqlData;
        const Support::SqlTypeMetadata* m_sqlMetadata;
        unsigned short m_column;
        talvo_int64 m_remaining;
        bool m_retrieved;
    };

    /// A cell of the current row of a result, read through IResult::RetrieveData.
    class ResultSetAdaptor final : public OutputDataSourceAdaptor
    {
    public:
        ResultSetAdaptor(Support::SqlDataFactory& in_factory, DSI::IResult& in_result, unsigned short in_column);
        ~ResultSetAdaptor() override;

        Support::SqlData* GetData(talvo_int64 in_offset, talvo_int64 in_maxSize) override;
        /// A result-set cell cannot be swapped: "InvalidSrcData".
        void ResetSqlData(Support::SqlData* in_data) override;

    private:
        Support::AutoPtr<Support::SqlData> m_ownedData;
        DSI::IResult* m_result;
        talvo_uint16 m_columnIndex;
    };

    /// An output parameter's value, handed over whole once per value.
    class OutputParamAdaptor : public OutputDataSourceAdaptor
    {
    public:
        OutputParamAdaptor(Support::SqlData* in_sqlData, unsigned short in_parameter);

        /// The whole value; a second call before a reset is "NoMoreDataToGet".
        Support::SqlData* GetData(talvo_int64 in_offset, talvo_int64 in_maxSize) override;
        void ResetSqlData(Support::SqlData* in_data) override;
    };
}
}
