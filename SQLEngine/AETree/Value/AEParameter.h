#pragma once
// A dynamic parameter marker, or the stand-in for a procedure parameter's default value (index
// 0xFFFF for a static default). It carries its index and direction, types itself on the first
// request for its metadata, and holds the bound data of the current execution.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace SQLEngine
{
    class DSIExtDataEngineContext;

    class AEParameter : public AETerminalExprT<AEValueExpr>
    {
    public:
        /// The index of a static default placeholder.
        static constexpr talvo_uint16 STATIC_DEFAULT_INDEX = 0xFFFF;

        /// A null context fails an assertion. Index 0, or the static default index without
        /// in_useDefaultValue, throws SEInvalidArgumentException. Reads the connection's literal
        /// length maxima and whether inferred lengths widen to them.
        AEParameter(talvo_uint16 in_index, bool in_useDefaultValue, DSIExtDataEngineContext* in_context);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Copies every field and the metadata; the data pointers are copied, not the data.
        AEParameter* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_PARAMETER; }

        Support::talvo_wstring GetLogString() const override;

        /// The same index and direction.
        bool IsEqual(const AENode* in_another) const override;

        /// The type, inferred on the first request: a signed INTEGER for now.
        Support::SqlTypeMetadata* GetMetadata() const override;

        AEParameter* GetAsParameter() override { return this; }
        const AEParameter* GetAsParameter() const override { return this; }

        talvo_uint16 GetIndex() const { return m_index; }

        /// The ODBC direction: 1 input, 2 input and output, 4 output.
        talvo_int32 GetParameterType() const { return m_parameterType; }

        DSI::DSINullable GetNullable() const { return m_nullable; }

        bool HasDefaultValue() const { return m_hasDefaultValue; }

        bool IsStaticDefault() const { return STATIC_DEFAULT_INDEX == m_index; }

        /// While the value varies during execution, raises
        /// SE_ERR_CANNOT_QUERY_PARAMETER_VALUE_DURING_PASSDOWN.
        bool UseDefaultValue() const;

        void SetUseDefaultValue(bool in_useDefaultValue) { m_useDefaultValue = in_useDefaultValue; }

        /// The bound value (not owned) and its length in bytes; refused as UseDefaultValue is.
        const void* GetInputData(talvo_uint32& out_length) const;

        /// Stores the pointer and the length; the bytes are not copied.
        void SetInputData(const void* in_data, talvo_uint32 in_length);

        /// Not owned; null until set.
        Support::SqlData* GetOutputData() const { return m_outputData; }

        void SetOutputData(Support::SqlData& in_outputData) { m_outputData = &in_outputData; }

        void SetValueVariesDuringExecution(bool in_varies) { m_valueVariesDuringExecution = in_varies; }

        /// Replaces the type; a null one throws SEInvalidArgumentException and the node keeps
        /// its type.
        void SetMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata);

    private:
        AEParameter(const AEParameter& in_other);

        /// Types the node from where it stands; runs only while it has no type.
        void InitializeMetadata() const;

        /// Throws while the value may not be read.
        void CheckValueReadable() const;

        talvo_int32 m_parameterType;
        const void* m_inputData;
        Support::SqlData* m_outputData;
        talvo_uint16 m_index;
        talvo_uint32 m_inputDataLength;
        talvo_uint32 m_maxCharLiteralLength;
        talvo_uint32 m_maxBinaryLiteralLength;
        DSI::DSINullable m_nullable;
        bool m_hasDefaultValue;
        bool m_useDefaultValue;
        bool m_valueVariesDuringExecution;
        bool m_useMaxLiteralLengths;
    };
}
}
