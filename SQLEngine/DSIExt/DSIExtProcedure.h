#pragma once
// Base of a data store's stored procedure as the engine calls it.

#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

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
        DSIExtParameterMetadata(talvo_int16 in_parameterType, bool in_hasDefaultValue)
            : m_parameterType(in_parameterType), m_hasDefaultValue(in_hasDefaultValue)
        {
        }

        virtual ~DSIExtParameterMetadata() {}

        talvo_int16 GetParameterType() const { return m_parameterType; }

        bool HasDefaultValue() const { return m_hasDefaultValue; }

    private:
        talvo_int16 m_parameterType;
        bool m_hasDefaultValue;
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
