#pragma once
// One parameter marker as the data store sees it: its description, and during an execution its
// value. The ODBC layer backs each source with a record of the implementation parameter
// descriptor.

#include "DSI/Client/IColumn.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class AttributeData;
    class SqlData;
    class SqlTypeMetadata;
}

namespace DSI
{
    /// The direction of a parameter, with the ODBC codes.
    enum DSIParameterType : talvo_int32
    {
        PARAMETER_TYPE_INPUT = 1,
        PARAMETER_TYPE_INPUT_OUTPUT = 2,
        PARAMETER_TYPE_OUTPUT = 4,
        PARAMETER_TYPE_RETURN_VALUE = 5
    };

    /// Which operations a source allows depends on the moment: describing the parameters allows
    /// the setters, an execution allows reading the input value or writing the output value.
    /// A refused operation throws a CallbackException.
    class IParameterSource
    {
    public:
        virtual ~IParameterSource() {}

        virtual talvo_int32 GetIntervalPrecision() = 0;
        virtual talvo_uint64 GetLength() = 0;
        virtual const Support::talvo_wstring& GetName() = 0;
        virtual talvo_int32 GetNumPrecRadix() = 0;
        virtual talvo_int64 GetOctetLength() = 0;
        virtual DSIParameterType GetParameterType() = 0;
        virtual talvo_int16 GetPrecision() = 0;
        virtual talvo_int16 GetScale() = 0;
        virtual Support::EncodingType GetEncoding() = 0;
        virtual talvo_int16 GetSqlType() = 0;
        virtual talvo_int16 GetDataSourceType() const = 0;
        virtual DSINullable IsNullable() = 0;
        virtual bool IsUnsigned() = 0;
        /// 1-based.
        virtual talvo_uint16 GetParameterNumber() = 0;
        virtual bool IsCaseSensitive() = 0;
        virtual bool IsUnnamed() = 0;
        virtual Support::SqlTypeMetadata* GetMetadata() const = 0;
        virtual const Support::AttributeData* GetCustomField(talvo_int16 in_fieldId) const = 0;
        /// Whether the application bound the parameter anew since the last execution.
        virtual bool HasBindingChanged() = 0;

        virtual void SetCaseSensitive(bool in_isCaseSensitive) = 0;
        virtual void SetIntervalPrecision(talvo_int32 in_precision) = 0;
        virtual void SetLength(talvo_uint64 in_length) = 0;
        virtual void SetName(const Support::talvo_wstring& in_name) = 0;
        virtual void SetParameterType(DSIParameterType in_type) = 0;
        virtual void SetPrecision(talvo_int16 in_precision) = 0;
        virtual void SetScale(talvo_int16 in_scale) = 0;
        virtual void SetEncoding(Support::EncodingType in_encoding) = 0;
        virtual void SetNullable(DSINullable in_nullable) = 0;
        virtual void SetSQLType(talvo_int16 in_sqlType) = 0;
        virtual void SetUnnamed(bool in_isUnnamed) = 0;
        virtual void SetMetadata(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata) = 0;
        virtual void SetUnsigned(bool in_isUnsigned) = 0;

        /// The value the data store writes for an output parameter (owned by the source).
        virtual Support::SqlData* GetSqlDataForOutput() = 0;
        /// Whether the value of the current set comes through PushParamData.
        virtual bool IsPushedValue() = 0;
        virtual bool IsNull() = 0;
        /// The parameter takes its DEFAULT value.
        virtual bool IsInputDefaultValue() = 0;
        /// The input value's bytes (null for NULL) and their length.
        virtual const talvo_uint8* GetInputData(talvo_uint32& out_length) = 0;
        virtual Support::SqlData* GetInputSqlData() = 0;

        virtual void SetCustomField(talvo_int16 in_fieldId, Support::AutoPtr<Support::AttributeData> in_value) = 0;

    protected:
        IParameterSource() {}

    private:
        IParameterSource(const IParameterSource&) = delete;
        IParameterSource& operator=(const IParameterSource&) = delete;
    };

    /// Given to IQueryExecutor::PopulateParameters: the data store describes each parameter.
    class IParameterManager
    {
    public:
        virtual ~IParameterManager() {}

        /// The source that describes 1-based parameter in_paramNumber, valid during the callback.
        virtual IParameterSource* RegisterParameter(unsigned short in_paramNumber) = 0;
    };

    /// Given to IQueryExecutor::UpdateParameters: the data store may revise described parameters.
    class IParameterModifier
    {
    public:
        virtual ~IParameterModifier() {}

        /// The source of 1-based in_paramNumber, valid during the callback; null past the count.
        virtual IParameterSource* GetParameter(unsigned short in_paramNumber) = 0;
    };
}
}
