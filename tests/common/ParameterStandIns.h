#pragma once
// Stand-ins of the parameter interfaces the ODBC layer hands the engine: one input value as the
// bytes an application binds, the parameter sets of one execution with their statuses, and an
// executor that takes parameters and runs nothing.

#include "DSI/Core/IParameterSet.h"
#include "DSI/Core/IParameterSetIter.h"
#include "DSI/Core/IParameterSetStatusSet.h"
#include "DSI/Core/IParameterSource.h"
#include "DSI/Core/IQueryExecutor.h"

#include <memory>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// One input parameter value as bytes of a type, or NULL; the length given is the bytes' own
    /// unless m_length says otherwise.
    class ParameterStandIn : public Talvo::DSI::IParameterSource
    {
    public:
        ParameterStandIn(talvo_int16 in_type, std::string in_bytes, bool in_isNull = false)
            : m_length(static_cast<talvo_uint32>(in_bytes.size())), m_isNull(in_isNull), m_type(in_type),
              m_bytes(std::move(in_bytes))
        {
        }

        /// The bytes of in_value as a value of in_type.
        template <typename T>
        static std::shared_ptr<ParameterStandIn> Of(talvo_int16 in_type, const T& in_value)
        {
            return std::make_shared<ParameterStandIn>(
                in_type, std::string(reinterpret_cast<const char*>(&in_value), sizeof(T)));
        }

        talvo_uint32 m_length;
        bool m_isNull;
        Talvo::Support::EncodingType m_encoding = Talvo::Support::ENC_UTF8;
        bool m_isUnsigned = false;
        talvo_int16 m_precision = 0;
        talvo_int16 m_scale = 0;
        talvo_uint16 m_number = 1;

        talvo_int16 GetSqlType() override { return m_type; }
        talvo_int16 GetPrecision() override { return m_precision; }
        talvo_int16 GetScale() override { return m_scale; }
        bool IsUnsigned() override { return m_isUnsigned; }
        Talvo::Support::EncodingType GetEncoding() override { return m_encoding; }
        const talvo_uint8* GetInputData(talvo_uint32& out_length) override
        {
            out_length = m_length;
            return reinterpret_cast<const talvo_uint8*>(m_bytes.data());
        }
        bool IsNull() override { return m_isNull; }

        talvo_int32 GetIntervalPrecision() override { return 0; }
        talvo_uint64 GetLength() override { return m_length; }
        const Talvo::Support::talvo_wstring& GetName() override { return m_name; }
        talvo_int32 GetNumPrecRadix() override { return 10; }
        talvo_int64 GetOctetLength() override { return m_length; }
        Talvo::DSI::DSIParameterType GetParameterType() override { return Talvo::DSI::PARAMETER_TYPE_INPUT; }
        talvo_int16 GetDataSourceType() const override { return m_type; }
        Talvo::DSI::DSINullable IsNullable() override { return Talvo::DSI::DSINullable(); }
        talvo_uint16 GetParameterNumber() override { return m_number; }
        bool IsCaseSensitive() override { return false; }
        bool IsUnnamed() override { return true; }
        Talvo::Support::SqlTypeMetadata* GetMetadata() const override { return nullptr; }
        const Talvo::Support::AttributeData* GetCustomField(talvo_int16) const override { return nullptr; }
        bool HasBindingChanged() override { return false; }
        void SetCaseSensitive(bool) override {}
        void SetIntervalPrecision(talvo_int32) override {}
        void SetLength(talvo_uint64) override {}
        void SetName(const Talvo::Support::talvo_wstring&) override {}
        void SetParameterType(Talvo::DSI::DSIParameterType) override {}
        void SetPrecision(talvo_int16) override {}
        void SetScale(talvo_int16) override {}
        void SetEncoding(Talvo::Support::EncodingType) override {}
        void SetNullable(Talvo::DSI::DSINullable) override {}
        void SetSQLType(talvo_int16) override {}
        void SetUnnamed(bool) override {}
        void SetMetadata(Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata>) override {}
        void SetUnsigned(bool) override {}
        Talvo::Support::SqlData* GetSqlDataForOutput() override { return nullptr; }
        bool IsPushedValue() override { return false; }
        bool IsInputDefaultValue() override { return false; }
        Talvo::Support::SqlData* GetInputSqlData() override { return nullptr; }
        void SetCustomField(talvo_int16, Talvo::Support::AutoPtr<Talvo::Support::AttributeData>) override {}

    private:
        talvo_int16 m_type;
        std::string m_bytes;
        Talvo::Support::talvo_wstring m_name;
    };

    /// The parameter sets of one execution, numbered from 1 as the ODBC layer numbers them, with
    /// their statuses (index 0 unused); counts the sets it hands out.
    class ParameterSetsStandIn : public Talvo::DSI::IParameterSetIter,
                                 public Talvo::DSI::IParameterSet,
                                 public Talvo::DSI::IParameterSetStatusSet
    {
    public:
        using Set = std::vector<std::shared_ptr<ParameterStandIn>>;

        explicit ParameterSetsStandIn(std::vector<Set> in_sets)
            : m_statuses(in_sets.size() + 1, Talvo::DSI::DSI_PARAMSET_UNUSED), m_sets(std::move(in_sets))
        {
        }

        bool Next() override { return ++m_current <= m_sets.size(); }
        Talvo::DSI::IParameterSet* GetParameterSet() override
        {
            ++m_reads;
            return this;
        }
        talvo_uint64 GetParameterSetIndex() override { return m_current; }
        talvo_uint64 GetParameterSetCount() override { return m_sets.size(); }
        bool IsEmpty() override { return m_sets.empty() || m_sets.front().empty(); }

        void GetParamSources(std::vector<Talvo::DSI::IParameterSource*>& io_sources) override
        {
            io_sources.clear();
            // Before the first move, the first set's: an executor may read the sources first.
            for (const std::shared_ptr<ParameterStandIn>& value : m_sets.at((0 == m_current) ? 0 : m_current - 1))
            {
                io_sources.push_back(value.get());
            }
        }
        talvo_uint16 GetTotalNumParams() override
        {
            return m_sets.empty() ? 0 : static_cast<talvo_uint16>(m_sets.front().size());
        }

        Talvo::DSI::DSIParamSetStatus GetStatus(talvo_uint64 in_index) override { return m_statuses.at(in_index); }
        void SetStatus(talvo_uint64 in_index, Talvo::DSI::DSIParamSetStatus in_status) override
        {
            m_statuses.at(in_index) = in_status;
        }
        talvo_uint64 GetStatusSetCount() override { return m_sets.size(); }

        std::vector<Talvo::DSI::DSIParamSetStatus> m_statuses;
        size_t m_reads = 0;

    private:
        std::vector<Set> m_sets;
        size_t m_current = 0;
    };

    /// An executor that takes what the parameter code passes on, runs nothing and hands out
    /// m_results.
    class QueryExecutorStandIn : public Talvo::DSI::IQueryExecutor
    {
    public:
        explicit QueryExecutorStandIn(Talvo::DSI::IResults* in_results = nullptr) : m_results(in_results) {}

        void CancelExecute() override {}
        void ClearCancel() override {}
        void PopulateParameters(Talvo::DSI::IParameterManager*) override {}
        void PushParamData(talvo_uint64, Talvo::DSI::IParameterSource*) override {}
        void FinalizePushedParamData() override {}
        void Execute(Talvo::Support::IWarningListener*, Talvo::DSI::IParameterSetIter*, Talvo::DSI::IParameterSetIter*,
                     Talvo::DSI::IParameterSetStatusSet*) override
        {
        }
        Talvo::DSI::IResults* GetResults() override { return m_results; }
        using IQueryExecutor::GetResults;
        talvo_uint16 GetNumParams() override { return 0; }

        Talvo::DSI::IResults* m_results;
    };
}
