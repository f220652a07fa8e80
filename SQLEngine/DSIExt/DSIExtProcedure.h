#pragma once
// Base of a data store's stored procedure as the engine calls it.

#include "DSI/Client/IColumn.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IResults;
}

namespace SQLEngine
{
    /// One declared parameter of a procedure.
    class DSIExtParameterMetadata
    {
    public:
        /// in_parameterType is the ODBC parameter type (SQL_PARAM_INPUT ... SQL_RETURN_VALUE).
        /// Number 0, no SQL type, unnamed.
        DSIExtParameterMetadata(talvo_int16 in_parameterType, bool in_hasDefaultValue)
            : DSIExtParameterMetadata(in_parameterType, 0, Support::AutoPtr<Support::SqlTypeMetadata>(),
                                      in_hasDefaultValue)
        {
        }

        /// in_parameterNumber is the 0-based position; an empty name means an unnamed parameter.
        DSIExtParameterMetadata(talvo_int16 in_parameterType, talvo_uint16 in_parameterNumber,
                                Support::AutoPtr<Support::SqlTypeMetadata> in_sqlType, bool in_hasDefaultValue,
                                const Support::talvo_wstring& in_name = Support::talvo_wstring(),
                                bool in_isCaseSensitive = false,
                                DSI::DSINullable in_nullable = DSI::DSI_NULLABLE_UNKNOWN);

        virtual ~DSIExtParameterMetadata();

        talvo_int16 GetParameterType() const { return m_parameterType; }

        talvo_uint16 GetParameterNumber() const { return m_parameterNumber; }

        /// The parameter's SQL type, still the parameter's (callers keep a Clone); null when the
        /// data store gave none.
        Support::SqlTypeMetadata* GetMetadata() const { return m_sqlType.Get(); }

        /// The SQL type code; SQL_UNKNOWN_TYPE (0) without a type.
        talvo_int16 GetSqlType() const { return m_sqlType.IsNull() ? 0 : m_sqlType->GetSqlType(); }

        DSI::DSINullable IsNullable() const { return m_nullable; }

        bool HasDefaultValue() const { return m_hasDefaultValue; }

        const Support::talvo_wstring& GetName() const { return m_name; }

        bool IsUnnamed() const { return m_name.IsNull() || (0 == m_name.GetLength()); }

        bool IsCaseSensitive() const { return m_isCaseSensitive; }

    private:
        DSIExtParameterMetadata(const DSIExtParameterMetadata&) = delete;
        DSIExtParameterMetadata& operator=(const DSIExtParameterMetadata&) = delete;

        talvo_int16 m_parameterType;
        talvo_uint16 m_parameterNumber;
        Support::AutoPtr<Support::SqlTypeMetadata> m_sqlType;
        bool m_hasDefaultValue;
        Support::talvo_wstring m_name;
        bool m_isCaseSensitive;
        DSI::DSINullable m_nullable;
    };

    class DSIExtProcedure : public Support::UnsafeSharedObject
    {
    public:
        /// An empty procedure name raises the engine's logic error.
        DSIExtProcedure(const Support::talvo_wstring& in_catalogName, const Support::talvo_wstring& in_schemaName,
                        const Support::talvo_wstring& in_procedureName);

        ~DSIExtProcedure() override;

        /// Closes the cursor of every result.
        virtual void Close();

        virtual void Execute(std::vector<DSIExtParameterValue>* in_arguments) = 0;

        virtual void GetCatalogName(Support::talvo_wstring& out_name);

        /// The declared parameters (still the procedure's), or null.
        virtual const std::vector<DSIExtParameterMetadata*>* GetParameters() = 0;

        virtual void GetProcedureName(Support::talvo_wstring& out_name);

        /// The data store's results, else one row-count result without a count, made once.
        virtual DSI::IResults* GetResults();

        virtual void GetSchemaName(Support::talvo_wstring& out_name);

        /// Whether the first declared parameter is the return value.
        virtual bool HasReturnValue();

    protected:
        /// The data store's own results (still its own), or null.
        virtual DSI::IResults* DoGetResults() = 0;

        Support::talvo_wstring m_catalogName;
        Support::talvo_wstring m_schemaName;
        Support::talvo_wstring m_procedureName;
        Support::AutoPtr<DSI::IResults> m_results;
    };
}
}
