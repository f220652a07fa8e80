/*
 * Builds a parameter node, copies it, and guards access to its bound value. The constructor
 * validates the index and reads connection limits that later decide how wide an inferred type
 * becomes. GetMetadata infers the type on demand and keeps it, while SetMetadata installs one
 * directly, so a type set first means no inference runs. Reads of the bound value pass through
 * CheckValueReadable; the setters do not.
 */
#include "SQLEngine/AETree/Value/AEParameter.h"

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "Support/TypedDataWrapper/AttributeData.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const talvo_int32 PARAM_INPUT = 1;
}

AEParameter::AEParameter(talvo_uint16 in_index, bool in_useDefaultValue, DSIExtDataEngineContext* in_context)
    : m_parameterType(PARAM_INPUT),
      m_inputData(nullptr),
      m_outputData(nullptr),
      m_index(in_index),
      m_inputDataLength(0),
      m_maxCharLiteralLength(0),
      m_maxBinaryLiteralLength(0),
      m_nullable(DSI::DSI_NULLABLE),
      m_hasDefaultValue(false),
      m_useDefaultValue(in_useDefaultValue),
      m_valueVariesDuringExecution(false),
      m_useMaxLiteralLengths(false),
      m_isInferring(false)
{
    TALVO_ASSERT(in_context);
    // Index 0 is refused whatever the flag says. 0xFFFF passes only with in_useDefaultValue true,
    // while an ordinary index such as 3 passes with either value.
    if ((0 == in_index) || ((STATIC_DEFAULT_INDEX == in_index) && !in_useDefaultValue))
    {
        SE_THROW_INVALID_ARG();
    }
    // The limits and the widening switch are read once, here. A later change of these properties
    // does not reach this node or its clones, which copy the stored values.
    m_maxCharLiteralLength = in_context->GetProperty(DSI::DSI_CONN_MAX_CHAR_LITERAL_LEN)->GetUInt32Value();
    m_maxBinaryLiteralLength = in_context->GetProperty(DSI::DSI_CONN_MAX_BINARY_LITERAL_LEN)->GetUInt32Value();
    m_useMaxLiteralLengths = in_context->GetProperty(DSIEXT_DATAENGINE_EXPAND_PARAM_SIZES)
                                 ->GetWStringValue()
                                 .IsEqual(Support::talvo_wstring(L"Y"), true);
    m_hasDynamicParameter = true;
    m_colMetadata->m_collatingCoercibility = 0;
}

// m_isInferring starts false in the copy, since no inference runs on it. A copied true would make
// the first GetMetadata of an untyped clone throw, with no guard running to clear the flag.
AEParameter::AEParameter(const AEParameter& in_other)
    : AETerminalExprT(in_other),
      m_parameterType(in_other.m_parameterType),
      m_inputData(in_other.m_inputData),
      m_outputData(in_other.m_outputData),
      m_index(in_other.m_index),
      m_inputDataLength(in_other.m_inputDataLength),
      m_maxCharLiteralLength(in_other.m_maxCharLiteralLength),
      m_maxBinaryLiteralLength(in_other.m_maxBinaryLiteralLength),
      m_nullable(in_other.m_nullable),
      m_hasDefaultValue(in_other.m_hasDefaultValue),
      m_useDefaultValue(in_other.m_useDefaultValue),
      m_valueVariesDuringExecution(in_other.m_valueVariesDuringExecution),
      m_useMaxLiteralLengths(in_other.m_useMaxLiteralLengths),
      m_isInferring(false)
{
}

void AEParameter::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitParameter(this);
}

AEParameter* AEParameter::Clone() const
{
    return new AEParameter(*this);
}

Support::talvo_wstring AEParameter::GetLogString() const
{
    return Support::talvo_wstring(L"AEParameter");
}

bool AEParameter::IsEqual(const AENode* in_another) const
{
    TALVO_ASSERT(in_another);
    if (AE_NT_VX_PARAMETER != in_another->GetNodeType())
    {
        return false;
    }
    const AEParameter* other = static_cast<const AEParameter*>(in_another);
    // The type is not compared, so a comparison never starts an inference.
    return (m_index == other->m_index) && (m_parameterType == other->m_parameterType);
}

Support::SqlTypeMetadata* AEParameter::GetMetadata() const
{
    if (m_typeMetadata.IsNull())
    {
        InitializeMetadata();
    }
    return m_typeMetadata.Get();
}

void AEParameter::CheckValueReadable() const
{
    if (m_valueVariesDuringExecution)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_CANNOT_QUERY_PARAMETER_VALUE_DURING_PASSDOWN)));
    }
}

bool AEParameter::UseDefaultValue() const
{
    CheckValueReadable();
    return m_useDefaultValue;
}

const void* AEParameter::GetInputData(talvo_uint32& out_length) const
{
    CheckValueReadable();
    out_length = m_inputDataLength;
    return m_inputData;
}

void AEParameter::SetInputData(const void* in_data, talvo_uint32 in_length)
{
    m_inputData = in_data;
    m_inputDataLength = in_length;
}

void AEParameter::SetMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata)
{
    if (in_metadata.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // The node already owns this object. Detach makes the argument give up its claim, as its
    // destructor would otherwise free the type the node still uses.
    if (in_metadata.Get() == m_typeMetadata.Get())
    {
        in_metadata.Detach();
        return;
    }
    m_typeMetadata = std::move(in_metadata);
}
}
}
