#pragma once
// A dynamic parameter marker, or the stand-in for a procedure parameter's default value (index
// 0xFFFF for a static default). It carries its index and direction, types itself on the first
// request for its metadata, and holds the bound data of the current execution.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/PlatformAbstraction/span.h"

namespace Talvo
{
namespace Support
{
    class SqlData;
}

namespace SQLEngine
{
    class AEProcedure;
    class AETable;
    class AEValueList;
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

        /// The type, inferred on the first request from where the node stands: the procedure or
        /// function parameter it is passed to, the INSERT target column, the TOP clause, or the
        /// operand it meets; a signed INTEGER when none gives one. A failed inference leaves the
        /// node without a type, and the next request tries again.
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

        /// Types the node from where it stands; runs only while it has no type. Reached again
        /// from its own context, it throws SELogicErrorException.
        void InitializeMetadata() const;

        /// Types the node from the context of in_self: the node itself, or the outermost of the
        /// signs over it.
        void InferMetadata(const AENode& in_self) const;

        /// A type that is no number nor interval becomes DOUBLE: the node stands under a sign.
        void MakeNumeric() const;

        /// The procedure parameter that this node's position among the call's arguments maps to,
        /// or an output INTEGER for a return-value placeholder the procedure does not fill.
        void InitializeProcedureArgument(const AEProcedure& in_procedure, const AENode& in_arguments) const;

        /// The expected type of the function argument in_argument (this node or the signs over it).
        void InitializeFunctionArgument(talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> in_expected,
                                        const AENode& in_arguments, const AENode& in_argument) const;

        /// in_value (this node or the signs over it) is value i of the row in_row that an INSERT
        /// or a MERGE writes: the type of insert column i, or of table column i when there are no
        /// insert columns.
        void InitializeInsertParameter(const AENode& in_row, const AENode& in_value,
                                       const AEValueList& in_insertColumns, AETable& in_table) const;

        /// The type of the operand this node meets at in_node, coming from in_from, with that
        /// operand's nullability and case sensitivity; null when none gives one.
        const Support::SqlTypeMetadata* GetSiblingMetadata(const AENode* in_node, const AENode* in_from,
                                                           DSI::DSINullable& out_nullable,
                                                           bool& out_caseSensitive) const;

        /// A copy of in_source becomes the type, character and binary lengths raised to the
        /// connection's literal maxima when the engine widens them.
        void SetMetadataFromContext(const Support::SqlTypeMetadata& in_source) const;

        /// Throws while the value may not be read.
        void CheckValueReadable() const;

        // Mutable: the inference sets these on the first const request for the type.
        mutable talvo_int32 m_parameterType;
        const void* m_inputData;
        Support::SqlData* m_outputData;
        talvo_uint16 m_index;
        talvo_uint32 m_inputDataLength;
        talvo_uint32 m_maxCharLiteralLength;
        talvo_uint32 m_maxBinaryLiteralLength;
        mutable DSI::DSINullable m_nullable;
        mutable bool m_hasDefaultValue;
        bool m_useDefaultValue;
        bool m_valueVariesDuringExecution;
        bool m_useMaxLiteralLengths;
        // Set while InitializeMetadata runs, so a context that leads back here is refused.
        mutable bool m_isInferring;
    };
}
}
