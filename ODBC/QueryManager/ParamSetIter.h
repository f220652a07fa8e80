#pragma once
// The input and output parameter sets of one execution and the iterators the data store walks
// them with: the input iterator reads each row's values out of the application's buffers, the
// output iterator writes each row's output values back.

#include "DSI/Core/IParameterSet.h"
#include "DSI/Core/IParameterSetIter.h"
#include "ODBC/QueryManager/ParamValueConverter.h"
#include "ODBC/QueryManager/ParameterSets.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <vector>

namespace Talvo
{
namespace ODBC
{
    class AppDescriptor;
    class AppDescriptorRecord;
    class DiagManager;
    class ExecuteParamSource;
    class ImplParamDescriptor;
    class OutputDataConverter;
    class ParameterSetStatusSet;
    class PreConvertedPushedParameterData;
    class Statement;

    /// The sources of one direction's parameters; the same sources serve every set.
    class ParameterSet : public DSI::IParameterSet
    {
    public:
        ~ParameterSet() override;

        void GetParamSources(std::vector<DSI::IParameterSource*>& io_sources) override;
        talvo_uint16 GetTotalNumParams() override { return m_totalNumParams; }

        const std::vector<ExecuteParamSource*>& GetSources() const { return m_sources; }
        bool IsEmpty() const { return m_sources.empty(); }
        /// 1-based once the first set is current.
        talvo_int64 GetIndex() const { return m_index; }
        void Next() { ++m_index; }

        ParameterSet(const ParameterSet&) = delete;
        ParameterSet& operator=(const ParameterSet&) = delete;

    protected:
        ParameterSet(ImplParamDescriptor& in_ipd, talvo_uint16 in_numParams);

        ImplParamDescriptor& m_ipd;
        std::vector<ExecuteParamSource*> m_sources;
        talvo_int64 m_index;
        talvo_uint16 m_totalNumParams;
    };

    /// A source for every input and input/output parameter, in parameter order.
    class InputParameterSet : public ParameterSet
    {
    public:
        InputParameterSet(ImplParamDescriptor& in_ipd, talvo_uint16 in_numParams);
    };

    /// A source for every output and input/output parameter, in parameter order.
    class OutputParameterSet : public ParameterSet
    {
    public:
        OutputParameterSet(ImplParamDescriptor& in_ipd, talvo_uint16 in_numParams);
    };

    class InputParamSetIter : public DSI::IParameterSetIter
    {
    public:
        /// Takes over the execution's value converter with its cached converters.
        InputParamSetIter(Statement& in_statement, talvo_uint16 in_numParams, const ParameterSets& in_paramSets,
                          ParamValueConverter& io_valueConverter, PreConvertedPushedParameterData* in_preConverted);

        /// Moves to the next set that is not ignored and converts its input values.
        bool Next() override;
        DSI::IParameterSet* GetParameterSet() override { return &m_paramSet; }
        talvo_uint64 GetParameterSetIndex() override { return static_cast<talvo_uint64>(m_paramSet.GetIndex()); }
        talvo_uint64 GetParameterSetCount() override { return m_paramSets.GetNumParameterSets(); }
        bool IsEmpty() override { return m_paramSet.IsEmpty(); }

    private:
        void PullInput(talvo_uint64 in_row);
        void ConvertOne(ExecuteParamSource& io_source, AppDescriptorRecord& io_record, talvo_uint16 in_paramNumber);

        AppDescriptor& m_apd;
        InputParameterSet m_paramSet;
        DiagManager& m_diagMgr;
        const ParameterSets& m_paramSets;
        ParameterSets::Iterator m_iterator;
        PreConvertedPushedParameterData* m_preConverted;
        ParamValueConverter m_valueConverter;
        talvo_uint16 m_numParams;
    };

    class OutputParamSetIter : public DSI::IParameterSetIter
    {
    public:
        OutputParamSetIter(Statement& in_statement, ParameterSetStatusSet& in_statusSet, const ParameterSets& in_paramSets,
                           talvo_uint16 in_numParams);
        ~OutputParamSetIter() override;

        /// Writes the outputs of the current set (not on the first call) and moves on.
        bool Next() override;
        DSI::IParameterSet* GetParameterSet() override { return &m_paramSet; }
        talvo_uint64 GetParameterSetIndex() override { return static_cast<talvo_uint64>(m_paramSet.GetIndex()); }
        talvo_uint64 GetParameterSetCount() override { return m_paramSets.GetNumParameterSets(); }
        bool IsEmpty() override { return m_paramSet.IsEmpty(); }

        /// The APD the outputs are written into (null: none); drops the cached converters.
        void UpdateAPD(AppDescriptor* in_apd);
        /// Positions every paired APD record on 1-based application row in_row.
        void SetOffsetOnAPD(talvo_uint64 in_row);
        /// Writes the current set's output values into the application's buffers.
        void PushOutput();

    private:
        void DropConverters();

        AppDescriptor* m_apd;
        OutputParameterSet m_paramSet;
        DiagManager& m_diagMgr;
        ParameterSetStatusSet& m_statusSet;
        const ParameterSets& m_paramSets;
        ParameterSets::Iterator m_iterator;
        std::vector<OutputDataConverter*> m_converters;
        std::vector<talvo_uint8> m_isMultipart;
        bool m_hasCurrentSet;
        talvo_uint64 m_currentRow;
        std::vector<std::pair<ExecuteParamSource*, AppDescriptorRecord*>> m_outputs;
    };

    /// 0 nothing; 2 one 01004 for the cell; 1 22002 "NullIndPtrNotSupplied".
    void HandleConversionResult(int in_result, talvo_int64 in_row, unsigned short in_column, DiagManager& in_diagMgr);
}
}
